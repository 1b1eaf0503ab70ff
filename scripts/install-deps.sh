#!/usr/bin/env bash
# Installs what Tavrin needs to build, test and run on Debian 12 (as root, or
# through sudo when it is there).
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null; then SUDO=sudo; fi
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends \
  build-essential cmake ninja-build pkg-config \
  qt6-base-dev libgl-dev qt6-qpa-plugins \
  libjpeg62-turbo-dev libgif-dev libpng-dev libtiff-dev libwebp-dev liblcms2-dev libheif-dev \
  libopencv-features2d-dev libopencv-calib3d-dev \
  libopencv-imgcodecs-dev opencv-doc \
  libgtest-dev libgmock-dev libbenchmark-dev \
  clang libclang-rt-14-dev \
  xdg-utils \
  desktop-file-utils appstream shared-mime-info groff-base dpkg-dev lintian
