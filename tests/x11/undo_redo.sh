#!/usr/bin/env bash
# Undo and redo in the real program under a real X server (Xvfb, no window manager), driven by
# xdotool: a text entry and an insert from a dump file undone and redone with the status panel, the
# view and the saved bytes checked after each; then a seeded run of text entries, copies, pastes,
# undos and redos against copies of the image kept here, one per step.
# Usage: tests/x11/undo_redo.sh [BUILD_DIR] [HEIGHT]   (holding vexil, cli/vexil-cli and
#        tests/x11/vexil_x11_panel)
# VEXIL_X11_KEEP=1 keeps the files (and a screenshot on failure); VEXIL_X11_SEED sets the run's
# seed, VEXIL_X11_STEPS its length.
#
# The image is 8 KiB of seeded bytes with no table beside it: the built-in ASCII table writes a
# typed "a" as 61h.
set -euo pipefail
# The panel texts are UTF-8.
export LC_ALL=C.UTF-8

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build/test}" && pwd)
timeout_s=${VEXIL_X11_TIMEOUT:-30}
window_height=${2:-}  # the main window's height in pixels, its first size if none
seed=${VEXIL_X11_SEED:-$((7919 * ${window_height:-1}))}
steps=${VEXIL_X11_STEPS:-180}
# shellcheck source=session.sh
source "$here/session.sh"
# The operations done, the last of which a failure shows.
: >"$work/ops.log"
trace() { printf "%s\n" "$*" >>"$work/ops.log"; }
eval "session_$(declare -f fail)"
fail() {
  if [ -s "$work/ops.log" ]; then
    echo "--- the last operations:" >&2
    tail -n 12 "$work/ops.log" >&2
  fi
  session_fail "$@"
}

size=8192
# The random run stays above the last page of the largest window (60 rows), where the page's first
# row is the shown byte's own.
body_end=$((size - 64 * 16))

check_tools
panel=$build/tests/x11/vexil_x11_panel
[ -x "$panel" ] || fail "$panel has not been built"

# --- bytes -----------------------------------------------------------------------------------
# Bytes as lowercase hex digits, two a byte.
file_hex() { od -An -tx1 -v -j "$2" -N "$3" "$1" | tr -d ' \n'; }
text_hex() { printf '%s' "$1" | od -An -tx1 -v | tr -d ' \n'; }
write_hex() {
  local file=$1 offset=$2 hex=$3
  [ -n "$hex" ] || return 0
  # shellcheck disable=SC2059  # the format is the bytes themselves
  printf "$(printf '%s' "$hex" | sed 's/../\\x&/g')" |
    dd of="$file" bs=1 seek="$offset" conv=notrunc status=none
}
# The strip's title and "Poz:" show offsets so.
title_hex() { printf '%X' "$1"; }
pos_hex() { printf '%04X' "$1"; }

make_image() {
  local i state=$1 hex=''
  for ((i = 0; i < size; ++i)); do
    state=$(((state * 1103515245 + 12345) & 0x7FFFFFFF))
    hex+=$(printf '%02x' $((state >> 16 & 255)))
  done
  : >"$2"
  write_hex "$2" 0 "$hex"
}

# --- what the window shows -----------------------------------------------------------------------
run_panel() { QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/run" "$panel" "$main" "$@"; }
panel_shows() { run_panel "$1" >/dev/null 2>&1; }
# Waits for panel 0 to show `text`; fails with the probe's own words, and its pictures when the
# files are kept.
expect_panel() {
  local what=$1 text=$2
  local deadline=$((SECONDS + timeout_s))
  until panel_shows "$text"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      local saved=()
      [ -z "${VEXIL_X11_KEEP:-}" ] || saved=(--save "$work")
      run_panel "$text" "${saved[@]}" >&2 || true
      fail "$what: panel 0 does not show \"$text\""
    fi
    sleep 0.1
  done
}

# A printable key on the hex grid opens the text entry strip, whose title holds the cursor's offset.
# Escape closes it having written nothing.
strip_offset_is() {
  local what=$1 offset=$2
  xdotool key q
  wait_for "the text entry strip ($what)" focus_is_dialog
  local title
  title=$(xdotool getwindowname "$dialog" 2>/dev/null || true)
  [ "$title" = "Edytuj tekst - $(title_hex "$offset")" ] ||
    fail "$what: the cursor should stand at $(title_hex "$offset")h, the text entry strip says \"$title\""
  xdotool key Escape
  wait_for "the main window after the strip ($what)" focus_is "$main"
}

# The keys sent before it have all been handled, and none of them opened a window: "&Skocz do..."
# must open over the main window itself. Alt+F4 closes it (Escape does nothing there).
barrier() {
  local what=$1
  xdotool key alt+F5
  wait_for "a dialog after $what" focus_is_dialog
  local title
  title=$(xdotool getwindowname "$dialog" 2>/dev/null || true)
  [ "$title" = 'Skocz do...' ] || fail "$what opened a window: \"$title\" has the focus"
  xdotool key alt+F4
  wait_for "the main window after the jump prompt" focus_is "$main"
}

# Ctrl+S, then the saved file must equal `expected`. A save replaces the file, so its inode or
# change time moves; the bytes are compared once it has.
save_as_expected() {
  local what=$1 file=$2 expected=$3
  local before
  before=$(stat -c '%i %z' "$file")
  xdotool key ctrl+s
  local deadline=$((SECONDS + timeout_s))
  until [ "$(stat -c '%i %z' "$file")" != "$before" ] && cmp -s "$file" "$expected"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      [ "$(stat -c '%i %z' "$file")" != "$before" ] || fail "$what: Ctrl+S did not save $file"
      fail "$what: the saved image differs from the expected one (offset, saved, expected; cmp -l counts from 1):
$(cmp -l "$file" "$expected" | head -n 20 || true)"
    fi
    sleep 0.05
  done
}

# "&Skocz do..." with a decimal offset; the prompt opens with its text selected.
jump_to() {
  local offset=$1
  xdotool key alt+F5
  wait_for "the jump prompt" focus_is_dialog
  xdotool type --delay 1 "$offset"
  xdotool key Return
  wait_for "the main window after the jump to $offset" focus_is "$main"
}

# Types `text` at the cursor, which stands at `offset`, through the text entry strip.
type_text() {
  local offset=$1 text=$2
  local keys=()
  local i
  for ((i = 0; i < ${#text}; ++i)); do keys+=("${text:i:1}"); done
  xdotool key "${keys[0]}"
  wait_for "the text entry strip at $(title_hex "$offset")" focus_name_is "Edytuj tekst - $(title_hex "$offset")"
  [ ${#keys[@]} -eq 1 ] || xdotool key --delay 1 "${keys[@]:1}"
  xdotool key Return
  wait_for "the main window after typing $text at $(title_hex "$offset")" focus_is "$main"
}

start_xvfb
mkdir -p "$work/run"
chmod 700 "$work/run"

make_image 20270101 "$work/original.rom"
cp "$work/original.rom" "$work/undo.rom"
start_vexil "$work/undo.rom" '^ar - \[ undo\.rom \] -> $'
rom=$work/undo.rom

# ================================================================================================
# 1. A text entry and an insert, undone twice and redone once
# ================================================================================================

# --- the page's rows: Ctrl+End takes the cursor to the page's last cell -------------------------
xdotool key ctrl+End
xdotool key q
wait_for "the text entry strip after Ctrl+End" focus_is_dialog
last_cell=$(xdotool getwindowname "$dialog" | sed -n 's/^Edytuj tekst - \([0-9A-F]*\)$/\1/p')
[ -n "$last_cell" ] || fail "the text entry strip's title shows no offset: $(xdotool getwindowname "$dialog")"
xdotool key Escape
wait_for "the main window after the strip" focus_is "$main"
rows=$(((16#$last_cell - 15) / 16 + 1))
if [ $((16#$last_cell % 16)) -ne 15 ] || [ "$rows" -lt 2 ]; then
  fail "Ctrl+End took the cursor to $last_cell, not to the last cell of a page of two rows or more"
fi
scroll_max=$((size / 16 - rows))

# --- nothing to undo or redo: the keys do nothing, and both items are disabled ------------------
xdotool key Left
expect_panel "a step left from $last_cell" "Poz: $(pos_hex $((16#$last_cell - 1)))"
xdotool key ctrl+z ctrl+y ctrl+shift+z
barrier "Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z with nothing to undo"
expect_panel "Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z with nothing to undo" "Poz: $(pos_hex $((16#$last_cell - 1)))"
save_as_expected "a save with nothing changed" "$rom" "$work/original.rom"
# The menu opened from the keyboard puts its first enabled item under Enter: "&Kopiuj", after the
# two disabled ones.
xdotool key alt+e
wait_for "the menu Edycja to open" menu_is_open
xdotool key Return
expect_panel "Enter on the menu Edycja with nothing to undo (the first enabled item)" "Kopia zaznaczenia"

# --- the steps: "vexil" typed on the image's last row, then an insert from a dump file ---------
text_at=$((size - 12))
jump_to "$text_at"
type_text "$text_at" vexil
cp "$work/original.rom" "$work/typed.rom"
write_hex "$work/typed.rom" "$text_at" "$(text_hex vexil)"
save_as_expected "typing vexil at $(title_hex "$text_at")" "$rom" "$work/typed.rom"

insert_at=256
# shellcheck disable=SC2016  # "<$DE>" is the dump's form of a byte
printf 'Start: 100 ( 256 )  End: 13F ( 319 )\r\n\r\n\r\n<$DE><$ad>undo<$BE><$EF>redo\r\n<END>' >"$work/insert.txt"
insert_hex=dead756e646fbeef7265646f
insert_len=$((${#insert_hex} / 2))
file_dialog ctrl+alt+i "$work/insert.txt"
expect_panel "the insert" "Plik Wklejony"
cp "$work/typed.rom" "$work/inserted.rom"
write_hex "$work/inserted.rom" "$insert_at" "$insert_hex"
save_as_expected "the insert at 100h" "$rom" "$work/inserted.rom"

# --- undo the insert: its row first on the page, the cursor on its first byte, its bytes selected
xdotool key ctrl+z
expect_panel "the first Ctrl+Z" "Cofnięto: Wstaw z pliku"
xdotool key ctrl+c  # the selection, pasted further down
xdotool key Right
expect_panel "a step right after the first Ctrl+Z" "Poz: $(pos_hex $((insert_at + 1)))"
xdotool key ctrl+Home
strip_offset_is "the page's first cell after the first Ctrl+Z" "$insert_at"
save_as_expected "the first Ctrl+Z" "$rom" "$work/typed.rom"

# --- undo the text: on the last page, whose first row stops at the scroll range's end ------------
xdotool key ctrl+z
expect_panel "the second Ctrl+Z" "Cofnięto: Edytuj tekst"
xdotool key Right
expect_panel "a step right after the second Ctrl+Z" "Poz: $(pos_hex $((text_at + 1)))"
xdotool key ctrl+Home
strip_offset_is "the page's first cell after the second Ctrl+Z" $((scroll_max * 16))
save_as_expected "the second Ctrl+Z" "$rom" "$work/original.rom"
xdotool key ctrl+z
barrier "a third Ctrl+Z"
save_as_expected "a third Ctrl+Z, with nothing left to undo" "$rom" "$work/original.rom"

# --- redo the text ------------------------------------------------------------------------------
xdotool key ctrl+y
expect_panel "Ctrl+Y" "Ponowiono: Edytuj tekst"
xdotool key Left
expect_panel "a step left after Ctrl+Y" "Poz: $(pos_hex $((text_at - 1)))"
xdotool key ctrl+Home
strip_offset_is "the page's first cell after Ctrl+Y" $((scroll_max * 16))
save_as_expected "Ctrl+Y" "$rom" "$work/typed.rom"

# --- a paste of what the first undo selected: a new step, which drops the insert's redo ---------
paste_at=768
jump_to "$paste_at"
xdotool key ctrl+v
expect_panel "the paste" "Wklejono zaznaczenie"
cp "$work/typed.rom" "$work/pasted.rom"
write_hex "$work/pasted.rom" "$paste_at" "$(file_hex "$work/original.rom" "$insert_at" "$insert_len")"
save_as_expected "pasting at 300h the bytes the first Ctrl+Z selected" "$rom" "$work/pasted.rom"
xdotool key ctrl+y
barrier "Ctrl+Y after a new step"
save_as_expected "Ctrl+Y after a new step (the insert's redo dropped)" "$rom" "$work/pasted.rom"
xdotool key ctrl+z
expect_panel "Ctrl+Z of the paste" "Cofnięto: Wklej"
save_as_expected "Ctrl+Z of the paste" "$rom" "$work/typed.rom"
xdotool key ctrl+shift+z
expect_panel "Ctrl+Shift+Z" "Ponowiono: Wklej"
strip_offset_is "the cursor after Ctrl+Shift+Z" "$paste_at"
save_as_expected "Ctrl+Shift+Z" "$rom" "$work/pasted.rom"

# ================================================================================================
# 2. A seeded run against copies of the image, one per step
# ================================================================================================

# Opening a file empties the history: the run starts with nothing to undo.
cp "$work/original.rom" "$work/random.rom"
file_dialog ctrl+o "$work/random.rom"
wait_for "the main window to show random.rom" focus_name_is 'ar - [ random.rom ] -> '
rom=$work/random.rom
jump_to 0
xdotool key ctrl+z
barrier "Ctrl+Z after opening a file"
save_as_expected "Ctrl+Z after opening a file (the steps made in undo.rom forgotten)" "$rom" "$work/original.rom"
RANDOM=$seed

mkdir -p "$work/model"
cp "$work/original.rom" "$work/model/0.rom"
at=0 last=0         # the copy the image stands at, and the last one that can be redone
step_name=('') step_at=(0) step_len=(0)
cursor=0 single=1   # the cursor's offset; whether the selection is its cell alone
buffer='' buffer_known=1
panel_now=''        # what panel 0 is known to show, to wait only for a text it did not show
ops=0 saves=0 undos=0 redos=0 checks=0 panel_checks=0

fail_run() { fail "run with seed $seed, operation $ops: $*"; }
current() { printf '%s' "$work/model/$at.rom"; }

# A new step from the current copy: the ones ahead of it are dropped. Bytes written over themselves
# change nothing and are no step: what could be redone stays.
new_step() {
  local name=$1 offset=$2 hex=$3
  [ "$(file_hex "$(current)" "$offset" $((${#hex} / 2)))" != "$hex" ] || return 0
  local next=$((at + 1))
  cp "$(current)" "$work/model/$next.rom"
  write_hex "$work/model/$next.rom" "$offset" "$hex"
  at=$next last=$next
  step_name[at]=$name step_at[at]=$offset step_len[at]=$((${#hex} / 2))
}

# The cursor to `target`: by the cursor keys when it is near (each Up and Down a row, Left and
# Right a byte within it), else by "&Skocz do...". Either leaves the selection on its cell alone:
# the keys only when it already is, since Up in the first line and Down in the last scroll the page
# under a selection that stays where it is on the grid.
go_to() {
  local target=$1
  local rows_apart=$((target / 16 - cursor / 16))
  if [ "$cursor" -eq "$target" ] && [ "$single" -eq 1 ]; then return; fi
  if [ "$cursor" -ne "$target" ] && [ "$single" -eq 1 ] && [ "${rows_apart#-}" -le 4 ] &&
    [ $((RANDOM % 3)) -ne 0 ]; then
    local keys=() n
    for ((n = rows_apart; n > 0; --n)); do keys+=(Down); done
    for ((n = rows_apart; n < 0; ++n)); do keys+=(Up); done
    local cols_apart=$((target % 16 - cursor % 16))
    for ((n = cols_apart; n > 0; --n)); do keys+=(Right); done
    for ((n = cols_apart; n < 0; ++n)); do keys+=(Left); done
    xdotool key --delay 1 "${keys[@]}"
    panel_now=''
  else
    jump_to "$target"
  fi
  cursor=$target single=1
}

# Both set a variable: $RANDOM in a command substitution is seeded afresh, which would make the
# run differ from one time to the next.
letters=(a b c d e f g h i j k l m n o p r s t u w y z)
random_text() {
  local n=$((RANDOM % 6 + 1)) i
  text=''
  for ((i = 0; i < n; ++i)); do text+=${letters[RANDOM % ${#letters[@]}]}; done
}
random_offset() { offset=$(((RANDOM * 32768 + RANDOM) % body_end)); }

op_text() {
  local offset text
  random_offset
  random_text
  trace "$ops: type $text at $(title_hex "$offset")"
  go_to "$offset"
  type_text "$offset" "$text"
  new_step 'Edytuj tekst' "$offset" "$(text_hex "$text")"
  cursor=$((offset + ${#text})) single=1
  panel_now=''
}

# Selected leftwards, so that the cursor stands on the first byte and the copy takes them all.
op_copy() {
  local first count offset
  random_offset
  first=$offset
  count=$((RANDOM % (16 - first % 16)))
  trace "$ops: copy $((count + 1)) from $(title_hex "$first")"
  go_to $((first + count))
  if [ "$count" -gt 0 ]; then
    local keys=() n
    for ((n = 0; n < count; ++n)); do keys+=(shift+Left); done
    xdotool key --delay 1 "${keys[@]}"
  fi
  xdotool key ctrl+c
  cursor=$first single=0
  buffer=$(file_hex "$(current)" "$first" $((count + 1))) buffer_known=1
  panel_now='Kopia zaznaczenia'
}

op_paste() {
  local offset
  random_offset
  trace "$ops: paste $buffer at $(title_hex "$offset")"
  go_to "$offset"
  xdotool key ctrl+v
  # An empty copy writes nothing, and is no step.
  [ -z "$buffer" ] || new_step Wklej "$offset" "$buffer"
  panel_now='Wklejono zaznaczenie'
}

# After an undo or a redo of step `index`: panel 0, and now and then the selection (copied, to be
# pasted later), the cursor and the page's first row.
after_history_step() {
  local verb=$1 index=$2
  local first=${step_at[index]} length=${step_len[index]}
  local text="$verb: ${step_name[index]}"
  cursor=$first single=$((length == 1))
  if [ "$text" != "$panel_now" ] && [ $((RANDOM % 6)) -eq 0 ]; then
    expect_panel "run with seed $seed, operation $ops ($verb of step $index)" "$text"
    panel_checks=$((panel_checks + 1))
  fi
  panel_now=$text
  if [ $((RANDOM % 2)) -eq 0 ]; then
    trace "$ops: copy the selection"
    xdotool key ctrl+c
    buffer=$(file_hex "$(current)" "$first" "$length") buffer_known=1
    panel_now='Kopia zaznaczenia'
  fi
  if [ $((RANDOM % 4)) -eq 0 ]; then
    trace "$ops: cursor and first row"
    strip_offset_is "run with seed $seed, operation $ops ($verb of step $index)" "$first"
    # Over a selection of more than one column the strip takes its text, emptying the copy.
    [ "$length" -eq 1 ] || buffer_known=0
    xdotool key ctrl+Home
    strip_offset_is "run with seed $seed, operation $ops (the page's first cell after $verb)" \
      $((first / 16 * 16))
    cursor=$((first / 16 * 16)) single=1 panel_now=''
    checks=$((checks + 2))
  fi
}

op_undo() {
  trace "$ops: undo at step $at of $last"
  xdotool key ctrl+z
  if [ "$at" -eq 0 ]; then return; fi
  local index=$at
  at=$((at - 1)) undos=$((undos + 1))
  after_history_step 'Cofnięto' "$index"
}

op_redo() {
  trace "$ops: redo at step $at of $last"
  if [ $((RANDOM % 2)) -eq 0 ]; then xdotool key ctrl+y; else xdotool key ctrl+shift+z; fi
  if [ "$at" -eq "$last" ]; then return; fi
  at=$((at + 1)) redos=$((redos + 1))
  after_history_step 'Ponowiono' "$at"
}

op_save() {
  trace "$ops: save at step $at"
  save_as_expected "run with seed $seed, operation $ops (steps $at of $last)" "$rom" "$(current)"
  saves=$((saves + 1))
  panel_now='Plik Zapisany'
}

started=$SECONDS
for ((ops = 1; ops <= steps; ++ops)); do
  [ $((ops % 25)) -ne 0 ] || op_save
  # A redo is likelier while there is one: new steps would otherwise drop most of them.
  if [ "$at" -lt "$last" ] && [ $((RANDOM % 3)) -eq 0 ]; then
    op_redo
    continue
  fi
  pick=$((RANDOM % 20))
  if [ "$pick" -lt 5 ]; then
    op_text
  elif [ "$pick" -lt 7 ]; then
    op_copy
  elif [ "$pick" -lt 9 ] && [ "$buffer_known" -eq 1 ]; then
    op_paste
  elif [ "$pick" -lt 13 ]; then
    op_undo
  elif [ "$pick" -lt 19 ]; then
    # Redone while there is something to redo; else now and then a redo that must do nothing.
    if [ "$at" -lt "$last" ] || [ $((RANDOM % 3)) -eq 0 ]; then op_redo; else op_text; fi
  else
    op_save
  fi
done

# --- every step undone gives the original image back; then only the redo is enabled ------------
while [ "$at" -gt 0 ]; do op_undo; done
xdotool key ctrl+z
barrier "Ctrl+Z at the run's first step"
save_as_expected "the run, every step undone" "$rom" "$work/original.rom"
cmp -s "$rom" "$work/original.rom" || fail_run "undoing every step does not give the original image"
if [ "$last" -gt 0 ]; then
  xdotool key alt+e
  wait_for "the menu Edycja to open" menu_is_open
  xdotool key Return
  expect_panel "Enter on the menu Edycja with only a redo left (its first enabled item)" \
    "Ponowiono: ${step_name[1]}"
  at=1
  save_as_expected "the redo from the menu" "$rom" "$(current)"
fi

echo "x11 undo run: $rows rows a page, seed $seed, $steps operations, $last steps at most," \
  "$undos undos, $redos redos, $saves saves, $panel_checks panel and $checks cursor checks," \
  "in $((SECONDS - started)) s"
quit_vexil
echo "x11 test passed: undo and redo restore the image, the view and panel 0, step by step"
