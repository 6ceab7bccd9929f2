#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and runs with.
# Quick when everything is already there: only missing packages are fetched.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build ccache pkg-config clang libclang-rt-14-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # tests of what only a desktop shows: an X server of their own and its tools
  xvfb x11-xserver-utils
  # platform: window, input, audio, OpenGL (llvmpipe for headless runs)
  libsdl2-dev libepoxy-dev libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  # platform: the dialogs
  libgtk-3-dev
  # platform: the X server the window is on (keyboard, XTEST, RandR)
  libx11-dev libxtst-dev libxrandr-dev
  # platform: documents and addresses open in the desktop's application (GIO)
  libglib2.0-dev
  # libraries the runner calls
  zlib1g-dev libpng-dev libjpeg62-turbo-dev libgif-dev libfreetype-dev
  libjson-c-dev libzip-dev libpcre2-dev libbox2d-dev libvorbisidec-dev
  libogg-dev libmpg123-dev libcurl4-openssl-dev nettle-dev
  # the object model's white-space test: Unicode general categories
  libutf8proc-dev
  # the face the default font is drawn from at build time
  fonts-dejavu-core
  # data-file builder: the manifest parser
  nlohmann-json3-dev
  # data-file builder: packing images onto texture pages
  libstb-dev
  # picture generator: the game's sprites drawn at build time
  libcairo2-dev
  # sound generator: Ogg Vorbis encoding at build time (never linked into the runner)
  libvorbis-dev
  # sound generator: MP3 encoding at build time (never linked into the runner)
  libmp3lame-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
