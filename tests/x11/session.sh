# The pieces that the real-X tests share: an Xvfb of their own, the program started in a folder of
# its own, and waiting on what its windows do. Sourced by tests/x11/*.sh after they set
#   here       the folder of the test and its fixtures
#   build      the build folder, holding vexil and cli/vexil-cli
#   timeout_s  how long one wait may take
# and may set
#   window_height  the main window's height in pixels, set as soon as it appears (its own first
#                  size if empty)
# VEXIL_X11_KEEP=1 keeps the files (and a screenshot on failure) instead of removing them.

work=$(mktemp -d)
# Qt and the X libraries keep some allocations until exit; only leaks there are let through.
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
xvfb_pid='' vexil_pid='' main='' dialog=''

# Under set -e a failing last command would end the trap here: each step is allowed to fail.
cleanup() {
  # Waited for, so that the shell does not report it killed.
  if [ -n "$vexil_pid" ]; then kill -KILL "$vexil_pid" 2>/dev/null && wait "$vexil_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true; fi
  if [ -n "${VEXIL_X11_KEEP:-}" ]; then echo "x11 test: files left in $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
  echo "x11 test FAILED: $*" >&2
  if [ -n "${VEXIL_X11_KEEP:-}" ] && [ -n "${DISPLAY:-}" ]; then
    xwd -root -silent -out "$work/screen.xwd" 2>/dev/null || true
    if command -v convert >/dev/null; then convert "xwd:$work/screen.xwd" "$work/screen.png" 2>/dev/null || true; fi
  fi
  if [ -s "$work/vexil.err" ]; then
    echo "--- vexil's standard error:" >&2
    tail -n 60 "$work/vexil.err" >&2
  fi
  exit 1
}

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

# Saves with Ctrl+S, once, and waits until `file` differs from `original`.
save() {
  local file=$1 original=$2
  xdotool key ctrl+s
  wait_for "$file to be saved" differs_from "$original" "$file"
}

check_tools() {
  local tool program
  for tool in Xvfb xdotool setxkbmap "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (bash scripts/install-deps.sh installs it)"
  done
  for program in "$build/vexil" "$build/cli/vexil-cli"; do
    [ -x "$program" ] || fail "$program has not been built"
  done
}

# The X server: a free display chosen by Xvfb itself, told once it accepts clients. No autorepeat:
# on a busy machine a key may stay down long enough to repeat. No reset when the last client
# leaves, which would also reset the keyboard set up after this.
start_xvfb() {
  Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 -ardelay 30000 3>"$work/display" 2>"$work/xvfb.err" &
  xvfb_pid=$!
  wait_for "Xvfb to start" test -s "$work/display"
  DISPLAY=":$(head -n 1 "$work/display")"
  export DISPLAY
}

# The program, a copy in its own folder so that its settings file lands there, started on `rom`;
# waits for its main window, whose title matches `title` (a regular expression), and focuses it.
start_vexil() {
  local rom=$1 title=$2
  mkdir -p "$work/bin" "$work/run" "$work/config"
  chmod 700 "$work/run"
  cp "$build/vexil" "$work/bin/vexil"
  (cd "$work" && QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" \
    exec "$work/bin/vexil" "$rom") >"$work/vexil.out" 2>"$work/vexil.err" &
  vexil_pid=$!
  main=$(timeout "$timeout_s" xdotool search --sync --onlyvisible --name "$title" | head -n 1) || true
  [ -n "$main" ] || fail "the main window (title $title) did not appear within ${timeout_s}s"
  if [ -n "${window_height:-}" ]; then
    # Its first width: only the page's row count is to change.
    xdotool windowsize --sync "$main" 578 "$window_height" ||
      fail "the main window could not be made $window_height pixels high"
  fi
  xdotool windowfocus --sync "$main"
  wait_for "the main window to take the focus" focus_is "$main"
}

# Quits through the menu (Alt+P is a shortcut of its own, so Edycja, then left to Plik) and checks
# that the program ended well and wrote its settings.
quit_vexil() {
  xdotool key alt+e
  wait_for "the menu Edycja to open" menu_is_open
  xdotool key Left w
  wait_for "vexil to quit" has_ended
  local status=0
  wait "$vexil_pid" || status=$?
  vexil_pid=''
  [ "$status" -eq 0 ] || fail "vexil exited with status $status"
  [ -s "$work/bin/vexil.ini" ] || fail "vexil did not write its settings file beside the program"
}
