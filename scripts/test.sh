#!/usr/bin/env bash
# Installs what is missing, builds the test build and runs every test. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/check-layers.sh
bash scripts/build.sh test
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
ctest --test-dir build/test --output-on-failure -j "$(nproc)"
echo "Running the test of the real window under Xvfb against vexil-cli (tests/x11/window_and_cli.sh)"
bash tests/x11/window_and_cli.sh build/test
echo "Running the test of the real window with a UTF-8 Japanese table under Xvfb (tests/x11/japanese_table.sh)"
bash tests/x11/japanese_table.sh build/test
