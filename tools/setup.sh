#!/usr/bin/env bash
# Installs what building, running and testing MIRTAVON need on Debian, and configures build/.
# Sourced by run.sh and test.sh.
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config python3 libsdl2-dev libx11-dev libxcb1-dev libxcb-shm0-dev libxkbcommon-dev libpng-dev zlib1g-dev
          libncurses-dev libgpm-dev libgtest-dev libgmock-dev libbenchmark-dev libfreetype-dev libunistring-dev)
if [ "${MIRTAVON_WITH_TEST_TOOLS:-0}" = 1 ]; then
  packages+=(xvfb xauth xdotool x11-utils openbox tmux procps imagemagick python3-xlib clang libclang-rt-14-dev
             kbd console-data console-setup-linux bdf2psf xfonts-utils python3-pil
             fonts-terminus-otb xfonts-terminus fonts-unifont xfonts-unifont fonts-dejavu-core
             desktop-file-utils man-db groff-base dpkg-dev fakeroot lintian
             emscripten chromium qemu-system-x86 busybox-static gpm)
  # The web page's test runs Node.js and npm: Debian's, unless the system has its own.
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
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

if [ "${MIRTAVON_WITH_TEST_TOOLS:-0}" = 1 ]; then
  # The web page's libraries are built from Debian's source packages (web/build.sh).
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  source "$(dirname "${BASH_SOURCE[0]}")/deb_src.sh"
  ensure_deb_src
fi

build_dir="${MIRTAVON_BUILD_DIR:-build}"
cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE="${MIRTAVON_BUILD_TYPE:-Release}")
if [ "${MIRTAVON_SANITIZE:-0}" = 1 ]; then
  cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=Debug -DMIRTAVON_SANITIZE=ON)
fi
cmake -S . -B "$build_dir" "${cmake_args[@]}" >/dev/null
cmake --build "$build_dir" 1>&2  # standard output is left to the program
