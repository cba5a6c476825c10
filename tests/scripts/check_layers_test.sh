#!/usr/bin/env bash
# scripts/check-layers.sh on scratch trees of a few files: a clean tree passes, and every rule
# broken on purpose fails with exit 1 and names the file and line that break it.
#
#   tests/scripts/check_layers_test.sh [SOURCE_ROOT]
set -uo pipefail

root=$(cd "${1:-"$(dirname "$0")/../.."}" && pwd)
script="$root/scripts/check-layers.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A tree laid out like the project's: core, cli, forms, main window and widgets, each with the
# includes its layer may have, and a core file that names Qt only in a comment.
make_tree() {
  local dir=$1
  rm -rf "$dir"
  mkdir -p "$dir"/{platform,rom,table,tools,settings,cli,ui/forms,ui/main,widgets,fuzz/corpus,tests/data}
  cp "$root/.clang-format" "$dir/"
  printf '#pragma once\n\n#include <queue>\n#include <string>\n\nint Quick();\n' >"$dir/platform/quick.h"
  printf '#include "platform/quick.h"\n\n// Unlike #include <QString>, this stays plain C++.\nint Quick() {\n  return 1;\n}\n' \
    >"$dir/rom/quick.cpp"
  for layer in table tools settings cli; do
    printf '#include "platform/quick.h"\n\nint %s() {\n  return Quick();\n}\n' "${layer^}" >"$dir/$layer/$layer.cpp"
  done
  printf '#include <QWidget>\n\n#include "ui/forms/form.h"\n#include "widgets/grid.h"\n\nint Form() {\n  return 2;\n}\n' \
    >"$dir/ui/forms/form.cpp"
  printf '#include <QMainWindow>\n\n#include "ui/forms/form.h"\n#include "ui/main/form1.h"\n\nint Main() {\n  return 3;\n}\n' \
    >"$dir/ui/main/form1.cpp"
  printf '#include <QtWidgets/QAbstractScrollArea>\n\nint Grid() {\n  return 4;\n}\n' >"$dir/widgets/grid.cpp"
  git -C "$dir" init -q
  git -C "$dir" add -A
}

# Runs the script on a tree; sets `out` and `rc`.
run() {
  out=$(bash "$script" "$@" 2>&1)
  rc=$?
}

expect_pass() {
  local what=$1
  shift
  run "$@"
  ((rc == 0)) || fail "$what: exit $rc, expected 0; said: $out"
}

# expect_finding WHAT FILE:LINE ARGS...: exit 1 and that place named.
expect_finding() {
  local what=$1 place=$2
  shift 2
  run "$@"
  ((rc == 1)) || fail "$what: exit $rc, expected 1; said: $out"
  grep -qF -- "$place:" <<<"$out" || fail "$what: $place not named; said: $out"
}

clean="$scratch/clean"
make_tree "$clean"
expect_pass "clean tree" "$clean"

# Each rule broken at line 2 of one file: path | the line written there.
cases=(
  "platform/quick.h|#include <QString>"
  "rom/quick.cpp|#include <QtCore/QByteArray>"
  "table/table.cpp|#include <qtconcurrentrun.h>"
  "tools/tools.cpp|  #  include <QFile>"
  "settings/settings.cpp|#include \"QSettings\""
  "cli/cli.cpp|#include <QCoreApplication>"
  "ui/forms/form.cpp|#include \"ui/main/form1.h\""
  "ui/forms/form.cpp|#include <ui/main/view_model.h>"
)
for entry in "${cases[@]}"; do
  file=${entry%%|*}
  line=${entry#*|}
  tree="$scratch/broken"
  make_tree "$tree"
  sed -i "1a\\$line" "$tree/$file"
  expect_finding "$line in $file" "$file:2" "$tree"
  # A new file that git does not know yet is checked too.
  make_tree "$tree"
  mkdir -p "$tree/$(dirname "$file")"
  printf '// new\n%s\n' "$line" >"$tree/${file%.*}_new.${file##*.}"
  expect_finding "$line in a new file beside $file" "${file%.*}_new.${file##*.}:2" "$tree"
done

# Two findings in two files: both named, and counted.
tree="$scratch/two"
make_tree "$tree"
sed -i '1a #include <QString>' "$tree/table/table.cpp"
sed -i '1a #include "ui/main/form1.h"' "$tree/ui/forms/form.cpp"
expect_finding "two findings" "table/table.cpp:2" "$tree"
grep -qF "ui/forms/form.cpp:2:" <<<"$out" || fail "the second finding is not named: $out"
grep -qF "2 finding(s)" <<<"$out" || fail "the findings are not counted: $out"

# The format, only with --format, and only for code: fuzz/corpus/ and tests/data/ are inputs.
if command -v clang-format >/dev/null 2>&1; then
  expect_pass "clean tree, formatted" --format "$clean"
  tree="$scratch/format"
  make_tree "$tree"
  printf 'int   Spaced( ) {return 5;}\n' >"$tree/fuzz/corpus/seed.cpp"
  printf 'int   Spaced( ) {return 5;}\n' >"$tree/tests/data/fixture.h"
  git -C "$tree" add -A
  expect_pass "unformatted inputs" --format "$tree"
  printf '#include "platform/quick.h"\n\nint   Tools( ) {return Quick();}\n' >"$tree/tools/tools.cpp"
  expect_pass "unformatted code without --format" "$tree"
  expect_finding "unformatted code" "tools/tools.cpp:3" --format "$tree"
  grep -q "fuzz/corpus\|tests/data" <<<"$out" && fail "inputs were checked for the format: $out"
else
  echo "clang-format is not installed: the format rule is not tested" >&2
fi

# What cannot be checked is no pass.
run --no-such-option "$clean"
((rc == 2)) || fail "an unknown option: exit $rc, expected 2"
run "$scratch/missing"
((rc == 2)) || fail "a missing tree: exit $rc, expected 2"

if ((failures > 0)); then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "check-layers: every rule caught, clean trees pass"
