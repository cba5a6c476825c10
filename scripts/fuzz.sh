#!/usr/bin/env bash
# Installs what is missing, builds the fuzzing build (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build/fuzz (or $VEXIL_FUZZ_BUILD) and runs the targets of fuzz/.
#
#   scripts/fuzz.sh [target|all] [seconds]
#                                       one target, or every target side by side (the default),
#                                       for the given seconds (default 60), from
#                                       build/fuzz/corpus/<target>: a copy of the seeds that keeps
#                                       what earlier runs found
#   scripts/fuzz.sh --smoke [runs]      every target for a fixed number of executions (default
#                                       2000) from its seeds alone, with a fixed seed; for CI
#   scripts/fuzz.sh --list              the targets
#
# A crash or a broken property stops the target and leaves the input in build/fuzz/artifacts/;
# the script then exits non-zero. Run a saved input again with build/fuzz/fuzz/vexil_fuzz_<target>
# <file>, or shrink it with -minimize_crash=1 -runs=10000 <file>. The checked-in seeds in
# fuzz/corpus/ are never written to.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=()
for source in fuzz/*.cpp; do
  targets+=("$(basename "$source" .cpp)")
done

mode=run
case "${1:-}" in
  --smoke) mode=smoke; runs=${2:-2000}; selected=("${targets[@]}") ;;
  --list) printf '%s\n' "${targets[@]}"; exit 0 ;;
  -*) sed -n '2,/^set -euo/s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
  "" | all) selected=("${targets[@]}"); seconds=${2:-60} ;;
  *)
    if [ ! -f "fuzz/$1.cpp" ]; then
      echo "no fuzz target '$1'; there are: ${targets[*]}" >&2
      exit 2
    fi
    selected=("$1"); seconds=${2:-60} ;;
esac

packages=(cmake ninja-build clang-14 libclang-rt-14-dev libstdc++-12-dev)
# shellcheck source=apt.sh
source "$(dirname "${BASH_SOURCE[0]}")/apt.sh"
install_missing "${packages[@]}"

build=${VEXIL_FUZZ_BUILD:-build/fuzz}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DVEXIL_FUZZ=ON >/dev/null
cmake --build "$build"

# The table file target saves a file for every input; on a memory file system that costs nothing.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Runs one target; its output goes to build/fuzz/logs/<target>.log.
run_target() {
  local target=$1 corpus=$2
  shift 2
  local artifacts="$build/artifacts/$target"
  mkdir -p "$corpus" "$artifacts" "$build/logs"
  local options=(-artifact_prefix="$artifacts/" -timeout=10 -print_final_stats=1)
  [ -f "fuzz/$target.dict" ] && options+=(-dict="fuzz/$target.dict")
  "$build/fuzz/vexil_fuzz_$target" "${options[@]}" "$@" "$corpus" >"$build/logs/$target.log" 2>&1
}

# Fills a target's working corpus with its seeds, keeping what is already there.
seed() {
  local target=$1 corpus=$2
  mkdir -p "$corpus"
  if [ -d "fuzz/corpus/$target" ]; then
    cp -n "fuzz/corpus/$target"/* "$corpus"/ 2>/dev/null || true
  fi
}

pids=()
for target in "${selected[@]}"; do
  if [ "$mode" = smoke ]; then
    corpus="$build/smoke/$target"
    rm -rf "$corpus"
    seed "$target" "$corpus"
    run_target "$target" "$corpus" -runs="$runs" -seed=1 &
  else
    corpus="$build/corpus/$target"
    seed "$target" "$corpus"
    echo "== $target: ${seconds} s from $corpus"
    run_target "$target" "$corpus" -max_total_time="$seconds" &
  fi
  pids+=($!)
done

failed=0
passed=0
for i in "${!selected[@]}"; do
  target=${selected[$i]}
  log="$build/logs/$target.log"
  if wait "${pids[$i]}"; then
    # libFuzzer's last report line: "Done N runs in S second(s)"
    echo "$target: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log" | tail -n 1 || true)"
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "$target: FAILED; the end of $log:" >&2
    tail -n 40 "$log" >&2
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
