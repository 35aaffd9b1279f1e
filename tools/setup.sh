#!/usr/bin/env bash
# Installs what building, running and testing MIRTAVON need on Debian, and configures build/.
# Sourced by run.sh and test.sh.
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config python3 libsdl2-dev libx11-dev libpng-dev zlib1g-dev
          libncurses-dev libgpm-dev libgtest-dev libgmock-dev libbenchmark-dev libfreetype-dev libunistring-dev)
if [ "${MIRTAVON_WITH_TEST_TOOLS:-0}" = 1 ]; then
  packages+=(xvfb xauth xdotool x11-utils openbox tmux procps imagemagick python3-xlib clang libclang-rt-14-dev
             kbd console-data console-setup-linux bdf2psf xfonts-utils python3-pil
             fonts-terminus-otb xfonts-terminus fonts-unifont xfonts-unifont fonts-dejavu-core
             desktop-file-utils man-db groff-base dpkg-dev fakeroot lintian
             qemu-system-x86 busybox-static gpm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build_dir="${MIRTAVON_BUILD_DIR:-build}"
cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE="${MIRTAVON_BUILD_TYPE:-Release}")
if [ "${MIRTAVON_SANITIZE:-0}" = 1 ]; then
  cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=Debug -DMIRTAVON_SANITIZE=ON)
fi
cmake -S . -B "$build_dir" "${cmake_args[@]}" >/dev/null
cmake --build "$build_dir" 1>&2  # standard output is left to the program
