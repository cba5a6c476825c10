#!/usr/bin/env bash
# The real program under a real X server (Xvfb, no window manager), driven by xdotool through its
# keys and dialogs: text typed into the image, saved, a range dumped, the dump inserted into a copy.
# The files it leaves are then compared with what vexil-cli gives for the same steps.
# Usage: tests/x11/window_and_cli.sh [BUILD_DIR] [HEIGHT]   (holding vexil and cli/vexil-cli)
# VEXIL_X11_KEEP=1 keeps the files (and a screenshot on failure) instead of removing them.
#
# fixture.rom, 320 bytes: 00..1F, then FF filler with "Dzień dobry, świecie!" at 24h and the
# two-byte entry "się" at 44h, through fixture.tbl (one byte per letter, Polish ones included).
set -euo pipefail
# The typed text and what vexil-cli prints are compared as UTF-8.
export LC_ALL=C.UTF-8

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build/test}" && pwd)
timeout_s=${VEXIL_X11_TIMEOUT:-30}
window_height=${2:-}  # the main window's height in pixels, its first size if none

typed='Zażółć gęślą jaźń'
# The same text as keys: named keys are never remapped, as xdotool does for a character that it
# cannot find on the keyboard, and the program may read a key before it has seen the new mapping.
typed_keys=(Z a zabovedot oacute lstroke cacute space g eogonek sacute l aogonek space j a zacute
  nacute)
typed_at=$((0x63))  # row 6, column 3
typed_bytes=17      # one byte per character in fixture.tbl
dump_start=$((0x24)) dump_end=$((0x84))  # the cursor's offsets when the marks are set

# shellcheck source=session.sh
source "$here/session.sh"

check_tools
cli=$build/cli/vexil-cli

start_xvfb
# The Polish typewriter keyboard, which has every Polish letter without AltGr.
setxkbmap -layout pl -variant qwertz || fail "setxkbmap could not set the Polish keyboard"

cp "$here/fixture.rom" "$work/saved.rom"
cp "$here/fixture.tbl" "$work/saved.tbl"
cp "$here/fixture.rom" "$work/inserted.rom"
cp "$here/fixture.tbl" "$work/inserted.tbl"
cp "$here/fixture.rom" "$work/cli-inserted.rom"
cp "$here/fixture.tbl" "$work/cli-inserted.tbl"
start_vexil "$work/saved.rom" '^ar - \[ saved\.rom \]'

# --- type text into the image: the first character opens the text entry strip ------------------
xdotool key Down Down Down Down Down Down Right Right Right
xdotool key "${typed_keys[0]}"
wait_for "the text entry strip at 63" focus_name_is 'Edytuj tekst - 63'
strip=$(focused)
xdotool key "${typed_keys[@]:1}"
xdotool key Return
wait_for "the text entry strip to close" is_gone "$strip"
wait_for "the main window after the text entry" focus_is "$main"
save "$work/saved.rom" "$here/fixture.rom"

# --- dump rows 2 to 8: the cursor stands after the typed text, at 74h ---------------------------
xdotool key Up Up Up Up Up ctrl+alt+s Down Down Down Down Down Down ctrl+alt+e
file_dialog ctrl+alt+d "$work/window-dump.txt"
wait_for "the dump file" test -s "$work/window-dump.txt"

# --- open the copy, insert the dump, save --------------------------------------------------------
file_dialog ctrl+o "$work/inserted.rom"
wait_for "the main window to show inserted.rom" focus_name_is 'ar - [ inserted.rom ] -> inserted.tbl'
file_dialog ctrl+alt+i "$work/window-dump.txt"
save "$work/inserted.rom" "$here/fixture.rom"

quit_vexil

# --- the files on disk against vexil-cli ---------------------------------------------------------
expected_diff=$(seq "$((typed_at + 1))" "$((typed_at + typed_bytes))")
actual_diff=$(cmp -l "$here/fixture.rom" "$work/saved.rom" | awk '{ print $1 }' || true)
[ "$actual_diff" = "$expected_diff" ] ||
  fail "saved.rom should differ from fixture.rom at bytes $typed_at..$((typed_at + typed_bytes - 1)) only; cmp -l says:
$(cmp -l "$here/fixture.rom" "$work/saved.rom" || true)"

decoded=$("$cli" decode "$work/saved.rom" "$typed_at" "$typed_bytes" --line --encoding utf8) ||
  fail "vexil-cli decode failed"
[ "$decoded" = "$typed" ] || fail "vexil-cli decode shows '$decoded' where '$typed' was typed"

"$cli" dump "$work/saved.rom" "$dump_start" "$dump_end" -o "$work/cli-dump.txt" ||
  fail "vexil-cli dump failed"
cmp "$work/window-dump.txt" "$work/cli-dump.txt" ||
  fail "the window's dump differs from vexil-cli dump of saved.rom from $dump_start to $dump_end"

"$cli" insert "$work/cli-inserted.rom" "$work/window-dump.txt" || fail "vexil-cli insert failed"
cmp "$work/inserted.rom" "$work/cli-inserted.rom" ||
  fail "the window's insert differs from vexil-cli insert of the same dump"

echo "x11 test passed: the window's save, dump and insert agree with vexil-cli"
