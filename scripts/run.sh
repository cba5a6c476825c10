#!/usr/bin/env bash
# Installs what is missing, builds the program alone in the optimised build (not the tests and
# benchmarks, which scripts/test.sh and scripts/bench.sh build) and starts Vexil.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
# The same configuration as scripts/build.sh release, so that the two share the build folder.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXIL_SANITIZE=OFF
cmake --build build/release --target vexil
exec build/release/vexil "$@"
