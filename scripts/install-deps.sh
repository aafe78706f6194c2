#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing; with --tests also
# those of the tests and benchmarks; with --only PACKAGE... just the packages named (the data
# tools use this).
set -euo pipefail

packages=(
  build-essential cmake pkg-config make
  libsdl2-dev
  libx11-dev
  libpng-dev zlib1g-dev libjpeg62-turbo-dev libtiff-dev
  libogg-dev libvorbis-dev libopus-dev libopusfile-dev libtheora-dev
  libfreetype-dev libfontconfig-dev libuchardet-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  fonts-dejavu-core fonts-noto-cjk
)
if [ "${1:-}" = "--tests" ]; then
  # an X server without a screen for the full-screen tests and the benchmarks; cjpeg and djpeg
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb libjpeg-turbo-progs)
  # the checks of the desktop entry, the metainfo and the Debian package
  packages+=(desktop-file-utils appstream lintian)
  # the format check
  packages+=(clang-format-14)
  # a private sound server with a null sink, recorded by the clap timing benchmark
  packages+=(pulseaudio pulseaudio-utils)
elif [ "${1:-}" = "--only" ]; then
  shift
  packages=("$@")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
