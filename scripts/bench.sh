#!/usr/bin/env bash
# Installs what is missing, builds the optimised build and runs every benchmark, the key-to-screen
# measurement under Xvfb last.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh release
for bench in build/release/bench/vexil_bench_*; do
  echo "== $(basename "$bench")"
  "$bench" "$@"
done
echo "== key to screen under Xvfb"
bash bench/x11/key_to_screen.sh build/release
