#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages the build, the tests and the demo
# need; does nothing when they are all there already.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libfontconfig-dev libx11-dev fonts-liberation2 fonts-dejavu-core
  fonts-noto-core  # with the two above, the font sets the captions are checked with
  # faces for names in every script (Arabic, Hebrew, Devanagari, Thai and
  # symbols are in fonts-noto-core), the bidirectional algorithm's static
  # archive, and HarfBuzz's shaping tool, which the tests compare with
  fonts-ipafont-gothic fonts-wqy-microhei fonts-nanum libfribidi-dev libharfbuzz-bin
  libgtest-dev
  # accessibility: ATK's, GLib's and D-Bus's headers (the libraries are loaded at run time),
  # and the accessibility bus, its bridge and the Python client the tests use
  libatk1.0-dev libatk-bridge2.0-dev libdbus-1-dev at-spi2-core dbus-daemon dbus-bin python3-pyatspi
  # a real screen reader for the tests: Orca, speaking through speech-dispatcher with espeak-ng,
  # and the keyboard tool it sets its modifier keys with
  orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng x11-xkb-utils
  # the static archives the portable program is linked from (cmake/Portable.cmake)
  libfreetype-dev libpng-dev zlib1g-dev libbrotli-dev libexpat1-dev libharfbuzz-dev
  libjpeg62-turbo-dev libtiff-dev libwebp-dev liblerc-dev libjbig-dev libzstd-dev liblzma-dev libdeflate-dev
  xvfb openbox xdotool x11-utils imagemagick python3
  # the Windows program's built-in picture, decoded as it is built (cmake/Windows.cmake)
  libjpeg-turbo-progs
)
missing=()
for p in "${packages[@]}" "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
