#!/usr/bin/env bash
# Configures and builds Vexil. Usage: scripts/build.sh [release|test]
#   release (default): optimised build in build/release
#   test: the test build, under AddressSanitizer and UndefinedBehaviorSanitizer, in build/test
set -euo pipefail
cd "$(dirname "$0")/.."

kind=${1:-release}
case "$kind" in
  release) options=(-DCMAKE_BUILD_TYPE=Release -DVEXIL_SANITIZE=OFF) ;;
  test) options=(-DCMAKE_BUILD_TYPE=Debug -DVEXIL_SANITIZE=ON) ;;
  *) echo "usage: $0 [release|test]" >&2; exit 2 ;;
esac

cmake -S . -B "build/$kind" -G Ninja "${options[@]}"
cmake --build "build/$kind"
