#!/usr/bin/env bash
# Installs what is missing, builds the release build for packaging in build/package, makes the Debian
# package with CPack, and prints the package's path, its control fields and its contents.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXIL_SANITIZE=OFF \
  -DVEXIL_TESTS=OFF -DVEXIL_BENCH=OFF
cmake --build build/package
rm -f build/package/*.deb
(cd build/package && cpack -G DEB)

packages=(build/package/*.deb)
[ -f "${packages[0]}" ] || { echo "cpack made no package" >&2; exit 1; }
package=$(realpath "${packages[0]}")
echo "Package: $package"
dpkg-deb -I "$package"
dpkg-deb -c "$package"
