#!/usr/bin/env bash
# Installs what is missing, builds the optimised build and starts Vexil.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh release
exec build/release/vexil "$@"
