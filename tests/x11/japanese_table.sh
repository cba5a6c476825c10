#!/usr/bin/env bash
# The real program under a real X server with a UTF-8 Japanese table: the text column is held to
# what Qt draws for the table's texts in the same font, Japanese typed into the image through the
# text entry strip is checked byte by byte, and the window's dump, inserted by vexil-cli into an
# image whose range was wiped, must give the saved image back.
# Usage: tests/x11/japanese_table.sh [BUILD_DIR] [HEIGHT]   (holding vexil, cli/vexil-cli and
#        tests/x11/vexil_x11_probe)
# VEXIL_X11_KEEP=1 keeps the files (and the grabbed window on failure) instead of removing them.
#
# fixture-ja.tbl: UTF-8 without a byte-order mark, LF line ends; kana as one-byte entries (hiragana
# 01-2E, katakana 30-5D, punctuation 60-65, "6a=ー" with a lowercase key), kanji as two-byte
# entries at their Shift JIS codes, two of them with lowercase keys ("93fa=日", "8cea=語").
# fixture-ja.rom, 320 bytes of 00 (the ideographic space) with three rows of text:
#   10h "こんにちは、せかい！日本。"  20h "コーヒー、文書の世界。"  50h "「漢字」を書く人"
# (row 4 stays empty: the cursor's mark after the text typed into row 3 reaches into it)
set -euo pipefail
# The texts given to xdotool and the probe are UTF-8.
export LC_ALL=C.UTF-8

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build/test}" && pwd)
timeout_s=${VEXIL_X11_TIMEOUT:-30}
window_height=${2:-}  # the main window's height in pixels, its first size if none
# shellcheck source=session.sh
source "$here/session.sh"

rows=('こんにちは、せかい！日本。' 'コーヒー、文書の世界。' '「漢字」を書く人')
# Two kanji in a row (two-byte entries one after the other), kana between and after.
typed='日本を語るテキスト'
# The keysyms of the typed characters, given keys of their own before the program starts: xdotool
# would otherwise remap a key while typing, which the program may not have seen yet.
typed_keys=(U65E5 U672C U3092 U8A9E U308B U30C6 U30AD U30B9 U30C8)
typed_at=$((0x30))  # row 3, column 0
# 日 93 FA, 本 96 7B, を 2D, 語 8C EA (its key written 8cea), る 29, テ 42, キ 36, ス 3C, ト 43
typed_bytes=93fa967b2d8cea29 typed_bytes+=42363c43
typed_count=12
dump_start=$((0x0C)) dump_end=$((0x5C))  # the cursor's offsets when the marks are set
# One word of each script the window must draw, for the fonts' check.
scripts=('日本語のテキスト' '中文字体' '한국어 글꼴' 'Привет, мир' 'Καλημέρα κόσμε')

check_tools xmodmap
cli=$build/cli/vexil-cli
probe=$build/tests/x11/vexil_x11_probe
[ -x "$probe" ] || fail "$probe has not been built"
run_probe() { QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/run" "$probe" "$@"; }
# The probe finds every text in the main window, quietly, for polling.
window_shows() { run_probe find "$main" "$@" >/dev/null 2>&1; }
# Fails with the probe's own words, and its pictures when the files are kept.
fail_unless_shown() {
  local what=$1
  shift
  local deadline=$((SECONDS + timeout_s))
  until window_shows "$@"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      local saved=()
      [ -z "${VEXIL_X11_KEEP:-}" ] || saved=(--save "$work")
      run_probe find "$main" "$@" "${saved[@]}" >&2 || true
      fail "$what"
    fi
    sleep 0.2
  done
}

start_xvfb
mkdir -p "$work/run"
chmod 700 "$work/run"

# --- the fonts: every script drawn with real glyphs, none as the missing-glyph box --------------
run_probe glyphs "${scripts[@]}" >"$work/glyphs.txt" 2>&1 ||
  fail "the fonts lack a script (bash scripts/install-deps.sh installs fonts-noto-cjk):
$(cat "$work/glyphs.txt")"

# --- the keyboard: each typed character on a key that nothing else uses -------------------------
mapfile -t free_keys < <(xmodmap -pke | awk 'NF == 3 && $2 > 8 { print $2 }')
[ ${#free_keys[@]} -ge ${#typed_keys[@]} ] ||
  fail "the X keyboard has ${#free_keys[@]} unused keys, ${#typed_keys[@]} are needed"
for i in "${!typed_keys[@]}"; do
  xmodmap -e "keycode ${free_keys[$i]} = ${typed_keys[$i]}" || fail "xmodmap could not map ${typed_keys[$i]}"
done

cp "$here/fixture-ja.rom" "$work/saved.rom"
cp "$here/fixture-ja.tbl" "$work/saved.tbl"
start_vexil "$work/saved.rom" '^ar - \[ saved\.rom \] -> saved\.tbl$'

# --- the text column shows the table's texts -----------------------------------------------------
# Before the cursor moves: the mark it leaves behind is painted over in white until the page is
# next filled, and would cut into the rows' first characters.
fail_unless_shown "the text column does not show the rows of fixture-ja.rom decoded through the UTF-8 table" \
  "${rows[@]}"

# --- type Japanese into row 3: its first character opens the text entry strip ------------------
xdotool key Down Down Down
xdotool key "${typed_keys[0]}"
wait_for "the text entry strip at 30 (opened by typing ${typed:0:1})" focus_name_is 'Edytuj tekst - 30'
strip=$(focused)
xdotool key "${typed_keys[@]:1}"
xdotool key Return
# The strip closes, or refuses the text in a "Błąd!" box that names the character.
strip_done() { is_gone "$strip" || xdotool search --onlyvisible --pid "$vexil_pid" --name '^Błąd!$' >/dev/null 2>&1; }
wait_for "the text entry strip to close" strip_done
is_gone "$strip" || fail "the text entry strip refused '$typed' (a Błąd! box opened over it)"
wait_for "the main window after the text entry" focus_is "$main"
# The page was filled again, and the cursor's mark stands past the typed text.
fail_unless_shown "the text column does not show the typed text '$typed' in row 3" "$typed" "${rows[@]}"
save "$work/saved.rom" "$here/fixture-ja.rom"

written=$(od -An -tx1 -v -j "$typed_at" -N "$typed_count" "$work/saved.rom" | tr -d ' \n')
[ "$written" = "$typed_bytes" ] ||
  fail "typing '$typed' at $typed_at wrote $written, not $typed_bytes"
expected_diff=$(seq "$((typed_at + 1))" "$((typed_at + typed_count))")
actual_diff=$(cmp -l "$here/fixture-ja.rom" "$work/saved.rom" | awk '{ print $1 }' || true)
[ "$actual_diff" = "$expected_diff" ] ||
  fail "saved.rom should differ from fixture-ja.rom at the typed bytes only; cmp -l says:
$(cmp -l "$here/fixture-ja.rom" "$work/saved.rom" || true)"

# --- dump rows 0 to 5 from the window: the cursor stands after the typed text, at 3Ch -----------
xdotool key Up Up Up ctrl+alt+s Down Down Down Down Down ctrl+alt+e
file_dialog ctrl+alt+d "$work/window-dump.txt"
wait_for "the dump file" test -s "$work/window-dump.txt"
quit_vexil

# The dump is in the table's encoding: well-formed UTF-8 that holds the typed text's characters
# in order, whichever of them it writes in marked forms.
iconv -f UTF-8 -t UTF-8 "$work/window-dump.txt" >/dev/null 2>&1 || fail "the window's dump is not UTF-8"
sed 's/<[#!]//g; s/>//g' "$work/window-dump.txt" | grep -qF "$typed" ||
  fail "the window's dump does not hold the typed text '$typed'"

"$cli" dump "$work/saved.rom" "$dump_start" "$dump_end" -o "$work/cli-dump.txt" ||
  fail "vexil-cli dump failed"
cmp "$work/window-dump.txt" "$work/cli-dump.txt" ||
  fail "the window's dump differs from vexil-cli dump of saved.rom from $dump_start to $dump_end"

# --- the dump inserted into a copy whose rows 0 to 5 are wiped gives the saved image back --------
cp "$work/saved.rom" "$work/wiped.rom"
cp "$here/fixture-ja.tbl" "$work/wiped.tbl"
head -c 96 /dev/zero | tr '\0' '\377' | dd of="$work/wiped.rom" bs=1 conv=notrunc status=none
"$cli" insert "$work/wiped.rom" "$work/window-dump.txt" || fail "vexil-cli insert of the window's dump failed"
cmp "$work/wiped.rom" "$work/saved.rom" ||
  fail "inserting the window's dump into the wiped copy does not give saved.rom back"

echo "x11 test passed: the UTF-8 Japanese table is drawn, typed through, dumped and inserted back"
