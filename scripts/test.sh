#!/usr/bin/env bash
# Installs what is missing, builds the test build and runs every test. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
# The layer rules and the house format (clang-format) hold for every source.
bash scripts/check-layers.sh --format
bash scripts/build.sh test
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# The real-X tests (tests/x11/) are among them, each under an Xvfb of its own.
ctest --test-dir build/test --output-on-failure -j "$(nproc)"
