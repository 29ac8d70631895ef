#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Tarnview needs.
# Safe to run again: packages already present are left as they are.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git clang clang-format clang-tidy
  libclang-rt-14-dev
  # codecs and crypto
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev
  libfaad-dev libxvidcore-dev nettle-dev libjpeg62-turbo-dev
  # display and sound
  libx11-dev libxext-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libfreetype-dev libfontconfig-dev fonts-dejavu-core libsdl2-dev
  # GUI and map engine
  qt6-base-dev qt6-qpa-plugins libqt6sql6-sqlite libqt6svg6
  # tests and real clients of what we write
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth x11-apps x11-utils imagemagick
  ffmpeg gpsbabel libxml2-utils poppler-utils
  # manual pages from the programs' help, and the check of the Debian package
  help2man lintian
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
