#!/usr/bin/env bash
# Installs the Debian packages that building, testing and packaging Vexil need, when they are missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang-format
  # The manual pages' makefile example is run as written by a test.
  make
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-qpa-plugins qt6-translations-l10n fonts-dejavu-core
  desktop-file-utils shared-mime-info dpkg-dev file librsvg2-bin
  xvfb xdotool x11-xkb-utils x11-xserver-utils x11-apps
  # The key-to-screen meter and the held-key test: XTest, DAMAGE and XFixes.
  libx11-dev libxtst-dev libxdamage-dev libxfixes-dev
  # Japanese, Chinese and Korean in the window, offscreen and under Xvfb, found through fontconfig.
  fontconfig fonts-noto-cjk
)

# shellcheck source=apt.sh
source "$(dirname "${BASH_SOURCE[0]}")/apt.sh"
install_missing "${packages[@]}"

# Qt finds its fallback fonts through fontconfig: a font installed but not in its cache would
# leave the CJK texts as boxes.
noto_cjk_found() { fc-list :lang=ja family | grep -q 'Noto Sans CJK'; }
if ! noto_cjk_found; then
  fc-cache -f >/dev/null 2>&1 || true
  noto_cjk_found || { echo "fontconfig does not find the Noto CJK fonts (fonts-noto-cjk)" >&2; exit 1; }
fi
