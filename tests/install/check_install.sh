#!/usr/bin/env bash
# Checks an installed tree: the files the install rules promise and no others, the desktop entry as
# desktop-file-validate reads it, its MIME types, the table files' MIME package as
# update-mime-database reads it, the icons, the manual pages, the copyright file, and the program
# started without a display.
#
# Usage: check_install.sh BUILD_DIR WITH_CLI(0|1)
#          `cmake --install` of the build into a scratch folder, and that tree checked.
#        check_install.sh --package DEB [--system]
#          the Debian package's control fields and contents, and its files checked as a tree.
#          --system (as root) also installs it with dpkg, runs the window as root and as nobody
#          under Xvfb, checks that each kept its settings in its own config folder and none beside
#          the program, removes it and checks that it left nothing behind. It refuses to run while
#          a package vexil is installed.
set -euo pipefail

package='' system=0 build='' with_cli=0
if [ "${1:-}" = --package ]; then
  package=$(realpath "${2:?usage: $0 --package DEB [--system]}")
  [ "${3:-}" = --system ] && system=1
else
  build=${1:?usage: $0 BUILD_DIR WITH_CLI(0|1)}
  with_cli=${2:-0}
fi

scratch=$(mktemp -d)
installed_by_us=0 xvfb_pid='' vexil_pid=''
cleanup() {
  if [ -n "$vexil_pid" ]; then kill -KILL "$vexil_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true; fi
  if [ $installed_by_us = 1 ]; then dpkg -r vexil >/dev/null 2>&1 || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
root=$scratch/root
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# --- the tree ------------------------------------------------------------------------------------

# Checks the tree under $1, with vexil-cli when $2 is 1.
check_tree() {
  local root=$1 with_cli=$2
  local expected=(
    usr/bin/vexil
    usr/share/man/man1/vexil.1
    usr/share/man/pl/man1/vexil.1
    usr/share/applications/vexil.desktop
    usr/share/mime/packages/vexil.xml
    usr/share/icons/hicolor/scalable/apps/vexil.svg
    usr/share/icons/hicolor/32x32/apps/vexil.png
    usr/share/doc/vexil/copyright
  )
  local executables=(usr/bin/vexil)
  if [ "$with_cli" = 1 ]; then
    expected+=(usr/bin/vexil-cli usr/share/man/man1/vexil-cli.1 usr/share/man/pl/man1/vexil-cli.1)
    executables+=(usr/bin/vexil-cli)
  fi

  # The installed files, each matched once by the list (the man pages may be compressed).
  local installed want have found known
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
  local program
  for program in "${executables[@]}"; do
    [ -x "$root/$program" ] || fail "not executable: $program"
  done
  if [ "$with_cli" = 1 ] && [ -x "$root/usr/bin/vexil-cli" ]; then
    "$root/usr/bin/vexil-cli" --help >"$scratch/help.txt" 2>&1 || fail "vexil-cli --help exits $?"
    [ -s "$scratch/help.txt" ] || fail "vexil-cli --help prints nothing"
  fi

  check_desktop_entry "$root"
  check_mime_package "$root"
  check_icons "$root"
  check_man_pages "$root"
  check_copyright "$root/usr/share/doc/vexil/copyright"
  if [ -x "$root/usr/bin/vexil" ]; then check_start_without_display "$root/usr/bin/vexil"; fi
  echo "tree: ${#installed[@]} files checked"
}

# The desktop entry: the validator says nothing at all about it.
check_desktop_entry() {
  local root=$1
  local desktop=$root/usr/share/applications/vexil.desktop report
  [ -f "$desktop" ] || return 0
  if ! report=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$report" ]; then
    fail "desktop-file-validate: ${report:-exit status}"
  fi
  grep -qx 'Exec=vexil %f' "$desktop" || fail "the entry does not start vexil with the file (%f)"
  grep -qx 'Icon=vexil' "$desktop" || fail "the entry's icon is not vexil"
  grep -q '^Comment\[pl\]=' "$desktop" || fail "the entry has no Polish comment"
  # Every MIME type is one that shared-mime-info or our own package defines.
  local mimetypes type types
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
}

# The MIME package: well-formed, read without a word by update-mime-database, and *.tbl is ours.
check_mime_package() {
  local root=$1
  local package=$root/usr/share/mime/packages/vexil.xml report
  [ -f "$package" ] || return 0
  if command -v xmllint >/dev/null; then
    xmllint --noout "$package" || fail "xmllint: the MIME package"
  fi
  local mime=$scratch/data/mime
  rm -rf "$scratch/data"
  mkdir -p "$mime/packages"
  cp "$package" "$mime/packages/"
  if ! report=$(XDG_DATA_DIRS=$scratch/data update-mime-database "$mime" 2>&1) || [ -n "$report" ]; then
    fail "update-mime-database: ${report:-exit status}"
  fi
  grep -qx 'text/x-rom-table:\*\.tbl' "$mime/globs" 2>/dev/null ||
    fail "update-mime-database gave *.tbl no type text/x-rom-table"
}

# The icons: a well-formed scalable SVG, and the bitmap at the size of its folder.
check_icons() {
  local root=$1
  local svg=$root/usr/share/icons/hicolor/scalable/apps/vexil.svg
  if [ -f "$svg" ]; then
    if command -v xmllint >/dev/null; then
      xmllint --noout "$svg" || fail "xmllint: the SVG icon"
    fi
    grep -q '<svg[^>]*viewBox="0 0 48 48"' "$svg" || fail "the SVG icon has no viewBox to scale by"
  fi
  local png=$root/usr/share/icons/hicolor/32x32/apps/vexil.png
  if [ -f "$png" ]; then
    file "$png" | grep -q 'PNG image data, 32 x 32' || fail "the bitmap icon is not 32 x 32: $(file -b "$png")"
  fi
}

# The manual pages: compressed, as Debian carries them, with a NAME line that man-db can index,
# and formatted without a warning.
check_man_pages() {
  local root=$1 page text report
  while IFS= read -r page; do
    [[ $page == *.gz ]] || fail "the manual page is not compressed: ${page#"$root/"}"
    text=$scratch/page.1
    if [[ $page == *.gz ]]; then gzip -dc "$page" >"$text"; else cp "$page" "$text"; fi
    grep -q '^\.SH ' "$text" || fail "not a manual page: ${page#"$root/"}"
    if command -v lexgrog >/dev/null; then
      lexgrog "$text" >/dev/null 2>&1 || fail "lexgrog finds no NAME line in ${page#"$root/"}"
    fi
    if command -v groff >/dev/null; then
      report=$(LC_ALL=C.UTF-8 groff -K utf8 -t -man -Tutf8 -ww -z "$text" 2>&1) || true
      [ -z "$report" ] || fail "groff warns about ${page#"$root/"}: $report"
    fi
  done < <(find "$root/usr/share/man" -type f 2>/dev/null)
  # The window's page tells where the settings live and points to vexil-cli.
  local window=$root/usr/share/man/man1/vexil.1.gz
  if [ -f "$window" ]; then
    gzip -dc "$window" | grep -q 'vexil/vexil.ini' || fail "vexil(1) does not name the settings file"
    gzip -dc "$window" | grep -q '^\.BR vexil\\-cli (1)' || fail "vexil(1) does not point to vexil-cli(1)"
  fi
}

# The copyright file in Debian's machine-readable format.
check_copyright() {
  local copyright=$1
  [ -f "$copyright" ] || return 0
  head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file does not begin with the machine-readable format's Format line"
  local field
  for field in 'Upstream-Name: Vexil' 'Files: \*' 'Copyright: .+' 'License: .+'; do
    grep -Eqx "$field" "$copyright" || fail "the copyright file has no line $field"
  done
}

# Without a display the window program says so in one line and ends with status 1, whether the
# environment names none or names one that does not answer, instead of aborting.
check_start_without_display() {
  local program=$1 status out err
  local bare=(env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM)
  local language expected
  for language in pl en; do
    if [ $language = en ]; then
      expected='^vexil: a graphical display is needed'
      out=$("${bare[@]}" LC_ALL=en_US.UTF-8 "$program" "$scratch/game.gba" 2>"$scratch/err") && status=0 || status=$?
    else
      expected='^vexil: potrzebny jest ekran graficzny'
      out=$("${bare[@]}" LC_ALL=C.UTF-8 "$program" "$scratch/game.gba" 2>"$scratch/err") && status=0 || status=$?
    fi
    err=$(cat "$scratch/err")
    [ "$status" = 1 ] || fail "vexil without a display ($language) exits $status, not 1"
    [ -z "$out" ] || fail "vexil without a display ($language) prints on standard output: $out"
    [ "$(wc -l <"$scratch/err")" = 1 ] && grep -q "$expected" "$scratch/err" ||
      fail "vexil without a display ($language) does not say so in one line: $err"
  done
  # A display that does not answer: Qt's own words, then status 1 rather than an abort.
  local display=4917
  while [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
  out=$("${bare[@]}" DISPLAY=":$display" "$program" 2>"$scratch/err") && status=0 || status=$?
  [ "$status" = 1 ] || fail "vexil on a display that does not answer exits $status, not 1: $(cat "$scratch/err")"
}

# --- the package ---------------------------------------------------------------------------------

check_package() {
  local deb=$1 depends item found
  [ "$(dpkg-deb -f "$deb" Package)" = vexil ] || fail "the package is not called vexil"
  depends=$(dpkg-deb -f "$deb" Depends)
  for item in qt6-qpa-plugins 'libqt6widgets6'; do
    found=0
    IFS=',' read -ra entries <<<"$depends"
    for entry in "${entries[@]}"; do
      entry=${entry# }
      [[ ${entry%% *} == "$item" ]] && found=1
    done
    [ $found = 1 ] || fail "Depends does not name $item: $depends"
  done
  # Recommended, not depended on: the window works without them, with fewer scripts drawn.
  local recommends depended
  recommends=$(dpkg-deb -f "$deb" Recommends)
  for item in qt6-translations-l10n fonts-noto-cjk; do
    found=0
    IFS=',' read -ra entries <<<"$recommends"
    for entry in "${entries[@]}"; do
      entry=${entry# }
      [[ ${entry%% *} == "$item" ]] && found=1
    done
    [ $found = 1 ] || fail "Recommends does not name $item: $recommends"
  done
  IFS=',' read -ra entries <<<"$depends"
  for entry in "${entries[@]}"; do
    entry=${entry# }
    depended=${entry%% *}
    [[ $depended == fonts-noto-cjk* ]] && fail "Depends names $depended, which is only recommended"
  done
  # Every file belongs to root, whoever built the package.
  local owners
  owners=$(dpkg-deb -c "$deb" | awk '$2 != "root/root" { print $6 }')
  [ -z "$owners" ] || fail "files of the package not owned by root: $owners"
  mkdir -p "$root"
  dpkg-deb -x "$deb" "$root"
  check_tree "$root" 1
}

# --- the package installed on this system --------------------------------------------------------

wait_for() {
  local what=$1
  shift
  local deadline=$((SECONDS + 30))
  until "$@"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      fail "timed out waiting for $what"
      return 1
    fi
    sleep 0.05
  done
}
has_ended() { ! kill -0 "$vexil_pid" 2>/dev/null; }
menu_is_open() { xdotool search --onlyvisible --pid "$vexil_pid" 2>/dev/null | grep -vqx "$main"; }

# Starts /usr/bin/vexil as `user` with the home folder `home` (and no XDG_CONFIG_HOME), closes it
# through its menu, and checks where its settings went.
run_installed() {
  local user=$1 home=$2
  mkdir -p "$home" "$home/run"
  chmod 700 "$home/run"
  chown -R "$user:" "$home"
  setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups \
    env -u XDG_CONFIG_HOME HOME="$home" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=xcb \
    /usr/bin/vexil >"$scratch/vexil.out" 2>"$scratch/vexil.err" &
  vexil_pid=$!
  main=$(timeout 30 xdotool search --sync --onlyvisible --pid "$vexil_pid" | head -n 1) || true
  if [ -z "$main" ]; then
    fail "the window of vexil run by $user did not appear: $(cat "$scratch/vexil.err")"
    kill -KILL "$vexil_pid"
    vexil_pid=''
    return
  fi
  xdotool windowfocus --sync "$main"
  # Alt+P is a shortcut of its own: Edycja, then left to Plik, and its last item.
  xdotool key alt+e
  wait_for "the menu of vexil run by $user" menu_is_open || return 0
  xdotool key Left w
  wait_for "vexil run by $user to quit" has_ended || return 0
  local status=0
  wait "$vexil_pid" || status=$?
  vexil_pid=''
  [ "$status" = 0 ] || fail "vexil run by $user exited with status $status: $(cat "$scratch/vexil.err")"
  [ -s "$home/.config/vexil/vexil.ini" ] ||
    fail "vexil run by $user did not write $home/.config/vexil/vexil.ini"
  [ ! -e /usr/bin/vexil.ini ] || fail "vexil run by $user wrote /usr/bin/vexil.ini"
  [ "$(stat -c %U "$home/.config/vexil/vexil.ini" 2>/dev/null)" = "$user" ] ||
    fail "the settings of $user do not belong to $user"
}

check_system() {
  local deb=$1
  [ "$(id -u)" = 0 ] || { echo "FAIL: --system installs the package: run it as root" >&2; exit 1; }
  if dpkg-query -W -f='${Status}' vexil 2>/dev/null | grep -q 'ok installed'; then
    echo "FAIL: a package vexil is installed already; remove it first" >&2
    exit 1
  fi
  local tool
  for tool in Xvfb xdotool setpriv; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
  done
  [ ! -e /usr/bin/vexil.ini ] || { echo "FAIL: /usr/bin/vexil.ini is there before the test" >&2; exit 1; }

  installed_by_us=1
  dpkg -i "$deb" >"$scratch/dpkg.log" 2>&1 ||
    { cat "$scratch/dpkg.log" >&2; echo "FAIL: dpkg -i" >&2; exit 1; }
  mapfile -t files < <(dpkg -L vexil | while read -r path; do [ -f "$path" ] && echo "$path"; done)
  check_start_without_display /usr/bin/vexil

  Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$scratch/display" 2>"$scratch/xvfb.err" &
  xvfb_pid=$!
  wait_for "Xvfb to start" test -s "$scratch/display" || exit 1
  DISPLAY=":$(head -n 1 "$scratch/display")"
  export DISPLAY
  # nobody must reach its home folder inside the scratch folder.
  chmod 711 "$scratch"
  run_installed root "$scratch/home-root"
  run_installed nobody "$scratch/home-nobody"

  dpkg -r vexil >"$scratch/dpkg.log" 2>&1 ||
    { cat "$scratch/dpkg.log" >&2; echo "FAIL: dpkg -r" >&2; exit 1; }
  installed_by_us=0
  local file
  for file in "${files[@]}" /usr/bin/vexil.ini; do
    [ ! -e "$file" ] || fail "left behind by dpkg -r: $file"
  done
  # With no conffiles dpkg forgets the package at once; "config-files" would mean some stayed.
  local status
  status=$(dpkg-query -W -f='${Status}' vexil 2>/dev/null || true)
  case "$status" in
    '' | *not-installed) ;;
    *) fail "dpkg still knows vexil after dpkg -r: $status" ;;
  esac
  echo "system: installed, run as root and as nobody, removed; ${#files[@]} files gone"
}

if [ -n "$package" ]; then
  check_package "$package"
  if [ $system = 1 ] && [ $failures = 0 ]; then check_system "$package"; fi
else
  DESTDIR=$root cmake --install "$build" --prefix /usr >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }
  check_tree "$root" "$with_cli"
fi

[ $failures = 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "all as expected"
