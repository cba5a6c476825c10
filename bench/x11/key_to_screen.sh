#!/usr/bin/env bash
# Key to screen under Xvfb, measured from outside: Page Down and Down sent through XTest to a bare
# Qt window that redraws 18 lines of text at each key, then to Vexil on a made-up 1 MiB image with
# a full table, one after the other on the same server, each time taken until the window's pixels
# change. Prints the medians of both and Vexil's against the bare window's (target: 1.4 at most).
# Usage: bench/x11/key_to_screen.sh [BUILD_DIR] [--vexil PROGRAM] [--count N] [--height PIXELS]
#   BUILD_DIR  holds vexil and bench/x11/vexil_x11_* (build/release if none)
#   --vexil    another vexil to measure with the same tools (an older build, say)
#   --count    keys of each kind sent to each window (50)
#   --height   both windows resized to this height first (their first size, 374, if none)
# No window manager is started: the meter gives the window the focus itself, and none of the
# measured paths goes through one.
set -euo pipefail
export LC_ALL=C.UTF-8

here=$(cd "$(dirname "$0")/../../tests/x11" && pwd)
root=$(cd "$here/../.." && pwd)
build=$root/build/release
vexil='' count=50 height=''
while [ $# -gt 0 ]; do
  case "$1" in
    --vexil) vexil=$(realpath "$2"); shift 2 ;;
    --count) count=$2; shift 2 ;;
    --height) height=$2; shift 2 ;;
    -*) echo "usage: $0 [BUILD_DIR] [--vexil PROGRAM] [--count N] [--height PIXELS]" >&2; exit 2 ;;
    *) build=$(cd "$1" && pwd); shift ;;
  esac
done
timeout_s=${VEXIL_X11_TIMEOUT:-30}
tools=$build/bench/x11
# session.sh starts the program from $build.
program=${vexil:-$build/vexil}
# shellcheck source=../../tests/x11/session.sh
source "$here/session.sh"

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (bash scripts/install-deps.sh installs it)"
done
for tool in "$program" "$tools/vexil_x11_key_meter" "$tools/vexil_x11_bare_window" "$tools/vexil_x11_fixture"; do
  [ -x "$tool" ] || fail "$tool has not been built"
done
[ "$(basename "$program")" = vexil ] || fail "$program: the program to measure is a build's vexil"
build=$(dirname "$program")

"$tools/vexil_x11_fixture" "$work/image.rom"
start_xvfb

# Sizes the window when asked, then sends each key `count` times; prints the meter's line.
measure() {
  local window=$1 key=$2
  if [ -n "$height" ]; then
    # From the screen's top, so that the whole window stays on it.
    xdotool windowmove --sync "$window" 0 0 windowsize --sync "$window" 578 "$height"
  fi
  "$tools/vexil_x11_key_meter" --window "$window" --key "$key" --count "$count" time ||
    fail "the meter could not measure $key"
}
field() { sed -n "s/.* $1=\([0-9.]*\).*/\1/p" <<<"$2"; }

declare -A median p90 max
mkdir -p "$work/run" && chmod 700 "$work/run"
QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/run" "$tools/vexil_x11_bare_window" 'vexil bare window' \
  >"$work/bare.out" 2>&1 &
bare_pid=$!
bare=$(timeout "$timeout_s" xdotool search --sync --onlyvisible --name '^vexil bare window$' | head -n 1) ||
  fail "the bare window did not appear"
for key in Next Down; do
  line=$(measure "$bare" "$key")
  echo "bare window: $line"
  median[bare-$key]=$(field median_ms "$line") p90[bare-$key]=$(field p90_ms "$line")
  max[bare-$key]=$(field max_ms "$line")
done
kill "$bare_pid" && wait "$bare_pid" 2>/dev/null || true

start_vexil "$work/image.rom" '^ar - \[ image\.rom \] -> image\.tbl$'
for key in Next Down; do
  line=$(measure "$main" "$key")
  echo "vexil:       $line"
  median[vexil-$key]=$(field median_ms "$line") p90[vexil-$key]=$(field p90_ms "$line")
  max[vexil-$key]=$(field max_ms "$line")
done

echo
printf '%-12s %-34s %-34s\n' '' 'Page Down: median (p90, max) ms' 'Down: median (p90, max) ms'
for who in bare vexil; do
  printf '%-12s' "$who"
  for key in Next Down; do
    printf ' %-34s' "${median[$who-$key]} (${p90[$who-$key]}, ${max[$who-$key]})"
  done
  echo
done
printf '%-12s' 'vexil/bare'
for key in Next Down; do
  printf ' %-34s' "$(awk -v v="${median[vexil-$key]}" -v b="${median[bare-$key]}" 'BEGIN { printf "%.2f", v / b }')"
done
echo "  (target: 1.40 or less)"
