#!/usr/bin/env bash
# Held keys under a real X server: Page Down, then Down, held with the server's autorepeat at 30
# presses a second, then sent at 60 a second, to the program on a made-up 1 MiB image with a full
# table. Every press must be handled (the cursor's offset, read from the text entry strip's title
# afterwards, is the start plus the presses times a page or a row) and must change the window's
# pixels before the next press comes (counted from outside by the key-to-screen meter).
# Usage: tests/x11/held_keys.sh [BUILD_DIR]   (holding vexil and bench/x11/vexil_x11_*)
# VEXIL_X11_KEEP=1 keeps the files (and a screenshot on failure) instead of removing them.
set -euo pipefail
export LC_ALL=C.UTF-8

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build/test}" && pwd)
timeout_s=${VEXIL_X11_TIMEOUT:-30}
# shellcheck source=session.sh
source "$here/session.sh"

check_tools xset
meter=$build/bench/x11/vexil_x11_key_meter
for tool in "$meter" "$build/bench/x11/vexil_x11_fixture"; do
  [ -x "$tool" ] || fail "$tool has not been built"
done
hold_ms=1500

start_xvfb
"$build/bench/x11/vexil_x11_fixture" "$work/image.rom" || fail "the image could not be made"
start_vexil "$work/image.rom" '^ar - \[ image\.rom \] -> image\.tbl$'
# As wide as the screen: the text column widens to its longest text yet, and in a narrow window
# its scroll bar would then appear and take a row off the page in the middle of a run.
xdotool windowmove --sync "$main" 0 0 windowsize --sync "$main" 1280 374

# The cursor's offset, as the title of the text entry strip that a typed letter opens; Escape
# closes it without writing.
strip_name() { xdotool getwindowfocus getwindowname 2>/dev/null || true; }
strip_is_open() { [[ "$(strip_name)" == 'Edytuj tekst - '* ]]; }
cursor_offset() {
  xdotool key a
  wait_for "the text entry strip" strip_is_open
  local name strip
  name=$(strip_name) strip=$(focused)
  xdotool key Escape
  wait_for "the text entry strip to close" is_gone "$strip"
  wait_for "the main window after the text entry strip" focus_is "$main"
  echo $((16#${name#Edytuj tekst - }))
}

# Runs the meter on the main window; its line is kept in $measured and the presses in $pressed.
measured='' pressed=0
run_meter() {
  local key=$1
  shift
  measured=$("$meter" --window "$main" --key "$key" --timeout-ms $((timeout_s * 1000)) "$@" \
    2>"$work/meter.err") ||
    fail "$key ($*): the window was not redrawn at every press: $(cat "$work/meter.err") [$measured]"
  pressed=$(sed -n 's/.* keys=\([0-9]*\) .*/\1/p' <<<"$measured")
  [ "${pressed:-0}" -ge 10 ] || fail "$key ($*): only ${pressed:-0} presses reached the window [$measured]"
  echo "$key ($*): $measured"
}

# The first Page Down also takes the cursor to the page's last row, where the second leaves it:
# the second gives the page as an offset.
xdotool key Next
start=$(cursor_offset)
xdotool key Next
paged=$(cursor_offset)
page=$((paged - start))
[ "$page" -gt 0 ] && [ $((page % 16)) -eq 0 ] || fail "one Page Down moved the cursor by $page bytes"

# The autorepeat at 30 a second after 200 ms; Xvfb was started with none.
xset r on
xset r rate 200 30
before=$paged
for mode in "hold $hold_ms" "burst 30 16"; do
  for key in Next Down; do
    step=$([ "$key" = Next ] && echo "$page" || echo 16)
    # shellcheck disable=SC2086  # the mode is the meter's words
    run_meter "$key" $mode
    after=$(cursor_offset)
    [ "$after" -eq $((before + pressed * step)) ] ||
      fail "$key ($mode): $pressed presses from offset $before should reach $((before + pressed * step)), the cursor stands at $after"
    before=$after
  done
done
xset r off

quit_vexil
echo "x11 test passed: held Page Down and Down are handled at every press and redraw the window at each"
