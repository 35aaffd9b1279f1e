#!/usr/bin/env bash
# Builds MIRTAVON for a web page: web/build.sh [OUTDIR] (default build-web/ of the source tree)
# writes into OUTDIR a folder of static files, index.html, page.js, mirtavon.js, mirtavon.wasm
# and the help text, that any static server serves.
#
# Emscripten comes from Debian, and so do the libraries the program links: zlib, libpng and
# FreeType are built from Debian's source packages, and of libunistring the one file that names
# the Unicode characters. They are built once, into OUTDIR/.deps, and taken from there after.
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$source_dir/build-web}"
out="$(mkdir -p "$out" && cd "$out" && pwd)"
deps="$out/.deps"
prefix="$deps/prefix"
jobs="${MIRTAVON_WEB_JOBS:-$(nproc)}"

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
source "$source_dir/tools/deb_src.sh"

# Emscripten, and dpkg-dev for apt-get source. Debian's emscripten runs its tools with node,
# which finds their modules (acorn) in Debian's folder of them.
install_tools() {
  local missing=()
  for p in emscripten dpkg-dev nodejs; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The unpacked source package `name` in deps/src (patched, as apt-get source unpacks it);
# prints its folder.
source_of() {
  local name="$1"
  mkdir -p "$deps/src"
  local found
  found="$(find "$deps/src" -maxdepth 1 -mindepth 1 -type d -name "$2*" | head -1)"
  if [ -z "$found" ]; then
    (cd "$deps/src" && apt-get source -qq "$name" >/dev/null 2>&1 || apt-get source -q "$name" >&2)
    found="$(find "$deps/src" -maxdepth 1 -mindepth 1 -type d -name "$2*" | head -1)"
  fi
  echo "$found"
}

build_zlib() {
  [ -f "$prefix/lib/libz.a" ] && return
  local src
  src="$(source_of zlib zlib-)"
  echo "Building zlib from $(basename "$src")"
  (cd "$src" && emconfigure ./configure --static --prefix="$prefix" >/dev/null 2>&1 &&
    emmake make -s -j"$jobs" libz.a >/dev/null 2>&1 && emmake make -s install >/dev/null 2>&1)
}

build_libpng() {
  [ -f "$prefix/lib/libpng16.a" ] && return
  local src
  src="$(source_of libpng1.6 libpng1.6-)"
  echo "Building libpng from $(basename "$src")"
  emcmake cmake -S "$src" -B "$deps/build/libpng" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DPNG_SHARED=OFF -DPNG_STATIC=ON \
    -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" >/dev/null 2>&1
  cmake --build "$deps/build/libpng" -j "$jobs" >/dev/null
  cmake --install "$deps/build/libpng" >/dev/null
}

build_freetype() {
  [ -f "$prefix/lib/libfreetype.a" ] && return
  local src
  src="$(source_of freetype freetype-)"
  echo "Building FreeType from $(basename "$src")"
  emcmake cmake -S "$src" -B "$deps/build/freetype" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DFT_REQUIRE_ZLIB=ON \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" >/dev/null 2>&1
  cmake --build "$deps/build/freetype" -j "$jobs" >/dev/null
  cmake --install "$deps/build/freetype" >/dev/null
}

# libunistring's names of the Unicode characters: uniname.c and its table, with the two
# headers it declares them in; nothing else of the library is used.
build_uniname() {
  [ -f "$prefix/lib/libunistring.a" ] && return
  local src
  src="$(source_of libunistring libunistring-)"
  echo "Building the character names of $(basename "$src")"
  local work="$deps/build/uniname"
  mkdir -p "$work" "$prefix/include" "$prefix/lib"
  # What configure would have found of the compiler: the one attribute the table uses.
  echo '#define _GL_ATTRIBUTE_PACKED __attribute__ ((__packed__))' >"$work/config.h"
  cp "$src/lib/uniname.in.h" "$prefix/include/uniname.h"
  cp "$src/lib/unitypes.in.h" "$prefix/include/unitypes.h"
  mkdir -p "$prefix/include/unistring"  # the header's own stdint.h, where the system has one
  echo '#include <stdint.h>' >"$prefix/include/unistring/stdint.h"
  emcc -O2 -c -I"$work" -I"$prefix/include" -I"$src/lib" "$src/lib/uniname/uniname.c" -o "$work/uniname.o"
  emar rcs "$prefix/lib/libunistring.a" "$work/uniname.o"
}

install_tools
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
if [ ! -f "$prefix/lib/libz.a" ] || [ ! -f "$prefix/lib/libpng16.a" ] || [ ! -f "$prefix/lib/libfreetype.a" ] ||
  [ ! -f "$prefix/lib/libunistring.a" ]; then
  ensure_deb_src
fi
build_zlib
build_libpng
build_freetype
build_uniname

emcmake cmake -S "$source_dir/web" -B "$deps/build/mirtavon" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DMIRTAVON_WEB_DEPS="$prefix" -DMIRTAVON_WEB_OUT="$out" >/dev/null 2>&1
cmake --build "$deps/build/mirtavon" -j "$jobs"
echo "Built the web page in $out"
