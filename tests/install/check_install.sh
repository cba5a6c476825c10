#!/usr/bin/env bash
# Installs a build into a scratch folder and checks the installed tree: the files the install rules
# promise and no others, the desktop entry as desktop-file-validate reads it, its MIME types, and the
# table files' MIME package as update-mime-database reads it.
# Usage: check_install.sh BUILD_DIR WITH_CLI(0|1)
set -euo pipefail

build=$1
with_cli=${2:-0}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

DESTDIR=$root cmake --install "$build" --prefix /usr >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }

expected=(
  usr/bin/vexil
  usr/share/applications/vexil.desktop
  usr/share/mime/packages/vexil.xml
  usr/share/icons/hicolor/scalable/apps/vexil.svg
  usr/share/icons/hicolor/32x32/apps/vexil.png
)
executables=(usr/bin/vexil)
if [ "$with_cli" = 1 ]; then
  expected+=(usr/bin/vexil-cli usr/share/man/man1/vexil-cli.1 usr/share/man/pl/man1/vexil-cli.1)
  executables+=(usr/bin/vexil-cli)
fi

# The installed files, each matched once by the list (the man page may be compressed).
mapfile -t installed < <(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort)
for want in "${expected[@]}"; do
  found=0
  for have in "${installed[@]}"; do
    [[ $have == "$want" || $have == "$want.gz" ]] && found=1
  done
  [ $found = 1 ] || fail "not installed: $want"
done
for have in "${installed[@]}"; do
  known=0
  for want in "${expected[@]}"; do
    [[ $have == "$want" || $have == "$want.gz" ]] && known=1
  done
  [ $known = 1 ] || fail "installed but not expected: $have"
done
for program in "${executables[@]}"; do
  [ -x "$root/$program" ] || fail "not executable: $program"
done
if [ "$with_cli" = 1 ] && [ -x "$root/usr/bin/vexil-cli" ]; then
  "$root/usr/bin/vexil-cli" --help >"$scratch/help.txt" 2>&1 || fail "vexil-cli --help exits $?"
  [ -s "$scratch/help.txt" ] || fail "vexil-cli --help prints nothing"
fi

# The desktop entry: the validator says nothing at all about it.
desktop=$root/usr/share/applications/vexil.desktop
if [ -f "$desktop" ]; then
  if ! report=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$report" ]; then
    fail "desktop-file-validate: ${report:-exit status}"
  fi
  grep -qx 'Exec=vexil %f' "$desktop" || fail "the entry does not start vexil with the file (%f)"
  grep -qx 'Icon=vexil' "$desktop" || fail "the entry's icon is not vexil"
  grep -q '^Comment\[pl\]=' "$desktop" || fail "the entry has no Polish comment"
  # Every MIME type is one that shared-mime-info or our own package defines.
  mimetypes=$(sed -n 's/^MimeType=//p' "$desktop")
  [ -n "$mimetypes" ] || fail "the entry names no MIME type"
  IFS=';' read -ra types <<<"$mimetypes"
  for type in "${types[@]}"; do
    [ -n "$type" ] || continue
    if [ ! -f "/usr/share/mime/$type.xml" ] &&
      ! grep -q "<mime-type type=\"$type\">" "$root/usr/share/mime/packages/vexil.xml"; then
      fail "MIME type defined nowhere: $type"
    fi
  done
fi

# The MIME package: well-formed, read without a word by update-mime-database, and *.tbl is ours.
package=$root/usr/share/mime/packages/vexil.xml
if [ -f "$package" ]; then
  if command -v xmllint >/dev/null; then
    xmllint --noout "$package" || fail "xmllint: the MIME package"
  fi
  mime=$scratch/data/mime
  mkdir -p "$mime/packages"
  cp "$package" "$mime/packages/"
  if ! report=$(XDG_DATA_DIRS=$scratch/data update-mime-database "$mime" 2>&1) || [ -n "$report" ]; then
    fail "update-mime-database: ${report:-exit status}"
  fi
  grep -qx 'text/x-rom-table:\*\.tbl' "$mime/globs" 2>/dev/null ||
    fail "update-mime-database gave *.tbl no type text/x-rom-table"
fi

# The icons: a well-formed scalable SVG, and the bitmap at the size of its folder.
svg=$root/usr/share/icons/hicolor/scalable/apps/vexil.svg
if [ -f "$svg" ]; then
  if command -v xmllint >/dev/null; then
    xmllint --noout "$svg" || fail "xmllint: the SVG icon"
  fi
  grep -q '<svg[^>]*viewBox="0 0 48 48"' "$svg" || fail "the SVG icon has no viewBox to scale by"
fi
png=$root/usr/share/icons/hicolor/32x32/apps/vexil.png
if [ -f "$png" ]; then
  file "$png" | grep -q 'PNG image data, 32 x 32' || fail "the bitmap icon is not 32 x 32: $(file -b "$png")"
fi

[ $failures = 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "installed tree: ${#installed[@]} files, all as expected"
