#!/usr/bin/env bash
# Installs the cross toolchain, Wine, the virtual display and the headless browser that the
# build and tests need.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  cmake make g++
  g++-mingw-w64-i686-posix mingw-w64-i686-dev
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
  llvm lld
  googletest
  libstb-dev
  wine wine32:i386 wine64
  libgl1-mesa-dri:i386 libglx-mesa0:i386 libgl1:i386
  libgl1-mesa-dri libglx-mesa0 libgl1
  xvfb xauth
  clang libclang-rt-14-dev clang-format
  ffmpeg pkg-config stress-ng
  chromium fonts-dejavu-core
  libavformat-dev libavcodec-dev libavutil-dev libavdevice-dev libavfilter-dev libswscale-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
