#!/usr/bin/env bash
# The real program under a real X server (Xvfb, no window manager), driven by xdotool through its
# keys and dialogs: text typed into the image, saved, a range dumped, the dump inserted into a copy.
# The files it leaves are then compared with what vexil-cli gives for the same steps.
# Usage: tests/x11/window_and_cli.sh [BUILD_DIR]   (holding vexil and cli/vexil-cli)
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

typed='Zażółć gęślą jaźń'
# The same text as keys: named keys are never remapped, as xdotool does for a character that it
# cannot find on the keyboard, and the program may read a key before it has seen the new mapping.
typed_keys=(Z a zabovedot oacute lstroke cacute space g eogonek sacute l aogonek space j a zacute
  nacute)
typed_at=$((0x63))  # row 6, column 3
typed_bytes=17      # one byte per character in fixture.tbl
dump_start=$((0x24)) dump_end=$((0x84))  # the cursor's offsets when the marks are set

work=$(mktemp -d)
xvfb_pid='' vexil_pid='' main='' dialog=''

cleanup() {
  [ -n "$vexil_pid" ] && kill -KILL "$vexil_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  if [ -n "${VEXIL_X11_KEEP:-}" ]; then echo "x11 test: files left in $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
  echo "x11 test FAILED: $*" >&2
  if [ -n "${VEXIL_X11_KEEP:-}" ]; then
    xwd -root -silent 2>/dev/null | convert xwd:- "$work/screen.png" 2>/dev/null || true
  fi
  if [ -s "$work/vexil.err" ]; then
    echo "--- vexil's standard error:" >&2
    tail -n 60 "$work/vexil.err" >&2
  fi
  exit 1
}

for tool in Xvfb xdotool setxkbmap; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (bash scripts/install-deps.sh installs it)"
done
cli=$build/cli/vexil-cli
for program in "$build/vexil" "$cli"; do
  [ -x "$program" ] || fail "$program has not been built"
done

# Polls a condition (a command) until it holds or the time is up.
wait_for() {
  local what=$1
  shift
  local deadline=$((SECONDS + timeout_s))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "timed out after ${timeout_s}s waiting for $what"
    [ -z "$vexil_pid" ] || kill -0 "$vexil_pid" 2>/dev/null || fail "vexil ended while waiting for $what"
    sleep 0.05
  done
}

focused() { xdotool getwindowfocus 2>/dev/null || true; }
focus_is() { [ "$(focused)" = "$1" ]; }
# A window of the program other than the main one has the focus: a dialog opened over it. Its
# id is kept in $dialog.
focus_is_dialog() {
  dialog=$(focused)
  [ -n "$dialog" ] && [ "$dialog" != "$main" ] && [ "$dialog" -gt 1 ] &&
    xdotool search --onlyvisible --pid "$vexil_pid" 2>/dev/null | grep -qx "$dialog"
}
# A window of the program is hidden or destroyed.
is_gone() { ! xdotool search --onlyvisible --pid "$vexil_pid" 2>/dev/null | grep -qx "$1"; }
focus_name_is() { [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = "$1" ]; }
# A menu pops up without taking the focus: a window of the program shown besides the main one.
menu_is_open() {
  xdotool search --onlyvisible --pid "$vexil_pid" 2>/dev/null | grep -vqx "$main"
}
differs_from() { ! cmp -s "$1" "$2"; }
has_ended() { ! kill -0 "$vexil_pid" 2>/dev/null; }

# Answers the file dialog that `keys` open with `path`, and waits for the main window again.
file_dialog() {
  local keys=$1 path=$2
  xdotool key "$keys"
  wait_for "the file dialog of $keys" focus_is_dialog
  xdotool type "$path"
  xdotool key Return
  wait_for "the file dialog of $keys to close" is_gone "$dialog"
  wait_for "the main window after the file dialog of $keys" focus_is "$main"
}

# Saves with Ctrl+S, once, and waits until `file` differs from the fixture.
save() {
  local file=$1
  xdotool key ctrl+s
  wait_for "$file to be saved" differs_from "$here/fixture.rom" "$file"
}

# --- the X server: a free display chosen by Xvfb itself, told once it accepts clients ----------
# No autorepeat: on a busy machine a key may stay down long enough to repeat. No reset when the
# last client leaves, which would also reset the keyboard set below.
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 -ardelay 30000 3>"$work/display" 2>"$work/xvfb.err" &
xvfb_pid=$!
wait_for "Xvfb to start" test -s "$work/display"
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
# The Polish typewriter keyboard, which has every Polish letter without AltGr.
setxkbmap -layout pl -variant qwertz || fail "setxkbmap could not set the Polish keyboard"

# --- the program: a copy in its own folder, so that its settings file lands there --------------
mkdir -p "$work/bin" "$work/run" "$work/config"
chmod 700 "$work/run"
cp "$build/vexil" "$work/bin/vexil"
cp "$here/fixture.rom" "$work/saved.rom"
cp "$here/fixture.tbl" "$work/saved.tbl"
cp "$here/fixture.rom" "$work/inserted.rom"
cp "$here/fixture.tbl" "$work/inserted.tbl"
cp "$here/fixture.rom" "$work/cli-inserted.rom"
cp "$here/fixture.tbl" "$work/cli-inserted.tbl"

# Qt and the X libraries keep some allocations until exit; only leaks there are let through.
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
(cd "$work" && QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" \
  exec "$work/bin/vexil" "$work/saved.rom") >"$work/vexil.out" 2>"$work/vexil.err" &
vexil_pid=$!

main=$(timeout "$timeout_s" xdotool search --sync --onlyvisible --name '^ar - \[ saved\.rom \]' |
  head -n 1) || true
[ -n "$main" ] || fail "the main window showing saved.rom did not appear within ${timeout_s}s"
xdotool windowfocus --sync "$main"
wait_for "the main window to take the focus" focus_is "$main"

# --- type text into the image: the first character opens the text entry strip ------------------
xdotool key Down Down Down Down Down Down Right Right Right
xdotool key "${typed_keys[0]}"
wait_for "the text entry strip at 63" focus_name_is 'Edytuj tekst - 63'
strip=$(focused)
xdotool key "${typed_keys[@]:1}"
xdotool key Return
wait_for "the text entry strip to close" is_gone "$strip"
wait_for "the main window after the text entry" focus_is "$main"
save "$work/saved.rom"

# --- dump rows 2 to 8: the cursor stands after the typed text, at 74h ---------------------------
xdotool key Up Up Up Up Up ctrl+alt+s Down Down Down Down Down Down ctrl+alt+e
file_dialog ctrl+alt+d "$work/window-dump.txt"
wait_for "the dump file" test -s "$work/window-dump.txt"

# --- open the copy, insert the dump, save --------------------------------------------------------
file_dialog ctrl+o "$work/inserted.rom"
wait_for "the main window to show inserted.rom" focus_name_is 'ar - [ inserted.rom ] -> inserted.tbl'
file_dialog ctrl+alt+i "$work/window-dump.txt"
save "$work/inserted.rom"

# --- quit through the menu: Alt+P is a shortcut of its own, so Edycja, then left to Plik --------
xdotool key alt+e
wait_for "the menu Edycja to open" menu_is_open
xdotool key Left w
wait_for "vexil to quit" has_ended
status=0
wait "$vexil_pid" || status=$?
vexil_pid=''
[ "$status" -eq 0 ] || fail "vexil exited with status $status"
[ -s "$work/bin/vexil.ini" ] || fail "vexil did not write its settings file beside the program"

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
