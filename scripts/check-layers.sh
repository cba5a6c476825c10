#!/usr/bin/env bash
# Checks the layer rules of the source tree: the core (platform/, rom/, table/, tools/, settings/)
# and cli/ include no Qt header, and ui/forms/ includes nothing of ui/main/. With --format, every
# tracked .h and .cpp file must also be as clang-format lays it out with the tree's .clang-format
# (fuzz/corpus/ and tests/data/ hold inputs, not code, and are left out).
#
#   scripts/check-layers.sh [--format] [TREE]
#
# TREE is the repository's root unless given. Each finding is printed as "file:line: rule" and the
# script exits 1 when there is any; 2 when it could not check (a bad argument, no clang-format).
set -euo pipefail

format=0
tree=""
for arg in "$@"; do
  case "$arg" in
    --format) format=1 ;;
    -h | --help)
      sed -n '2,10s/^# \{0,1\}//p' "$0"
      exit 0
      ;;
    -*)
      echo "check-layers: unknown option $arg" >&2
      exit 2
      ;;
    *)
      if [[ -n "$tree" ]]; then
        echo "check-layers: one tree at most, got $tree and $arg" >&2
        exit 2
      fi
      tree=$arg
      ;;
  esac
done
tree=${tree:-"$(dirname "$0")/.."}
if ! cd "$tree" 2>/dev/null; then
  echo "check-layers: no such folder: $tree" >&2
  exit 2
fi

# The files of the tree: those git knows (tracked, or new and not ignored), else every file but
# the build folders.
list_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files --cached --others --exclude-standard
  else
    find . -path ./.git -prune -o -path './build*' -prune -o -type f -print | sed 's|^\./||'
  fi
}

mapfile -t sources < <(list_files | grep -E '\.(h|hpp|cpp|cc|inc)$' | LC_ALL=C sort -u)
findings=0

# Prints "file:line: message" for every include line of `files` that matches the pattern, and
# counts them. Lines that only mention an include inside a comment are not include lines.
report_includes() {
  local pattern=$1 message=$2
  shift 2
  (($# > 0)) || return 0
  local hits
  hits=$(grep -HnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*$pattern" -- "$@" || true)
  [[ -n "$hits" ]] || return 0
  while IFS= read -r hit; do
    local place=${hit%%:*}
    local rest=${hit#*:}
    local line=${rest%%:*}
    local text=${rest#*:}
    echo "$place:$line: $message: ${text#"${text%%[![:space:]]*}"}"
    findings=$((findings + 1))
  done <<<"$hits"
}

core=()
forms=()
for file in "${sources[@]}"; do
  [[ -f "$file" ]] || continue  # listed by git, but deleted in the working tree
  case "$file" in
    platform/* | rom/* | table/* | tools/* | settings/* | cli/*) core+=("$file") ;;
    ui/forms/*) forms+=("$file") ;;
  esac
done

# <QString>, <QtCore/qstring.h>, <qtconcurrentrun.h>, and the same in quotes.
report_includes '[<"](Q|qt)' "a Qt header in the core or the command line" "${core[@]}"
report_includes '[<"]ui/main/' "ui/forms reaches into ui/main" "${forms[@]}"

if ((format)); then
  if ! command -v clang-format >/dev/null 2>&1; then
    echo "check-layers: --format needs clang-format (scripts/install-deps.sh installs it)" >&2
    exit 2
  fi
  formatted=()
  for file in "${sources[@]}"; do
    [[ -f "$file" ]] || continue
    case "$file" in
      fuzz/corpus/* | tests/data/*) continue ;;
      *.h | *.cpp) formatted+=("$file") ;;
    esac
  done
  if ((${#formatted[@]} > 0)); then
    # clang-format names each difference as "file:line:column: error: code should be
    # clang-formatted"; one line per file is enough to find it.
    output=$(clang-format --style=file --dry-run --Werror -- "${formatted[@]}" 2>&1 || true)
    while IFS= read -r hit; do
      [[ "$hit" =~ ^(.+):([0-9]+):[0-9]+:\ error: ]] || continue
      file=${BASH_REMATCH[1]}
      [[ " ${seen:-} " == *" $file "* ]] && continue
      seen="${seen:-} $file"
      echo "$file:${BASH_REMATCH[2]}: not laid out as clang-format does (clang-format -i $file)"
      findings=$((findings + 1))
    done <<<"$output"
  fi
fi

if ((findings > 0)); then
  echo "check-layers: $findings finding(s)" >&2
  exit 1
fi
checked="the layer rules"
((format)) && checked+=" and the format"
echo "check-layers: ${#sources[@]} files keep $checked"
