#!/usr/bin/env bash
# `cpack -G DEB` makes a package that lintian passes without an error, whose Depends names
# the Debian runtime packages of the libraries the program links or opens (never a -dev package),
# and which holds the program, its help text, desktop entry, icons and compressed manual page
# under /usr.
# Usage: package.sh BUILD_DIR   (exit 77: a tool it needs is missing)
set -u
build_dir=$(realpath "$1")

for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
deb=$(find "$work" -maxdepth 1 -name 'mirtavon_*.deb')
[ -n "$deb" ] || fail "cpack made no mirtavon_*.deb: $(cat "$work/cpack.log")"

depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',|' '\n\n' <<<"$depends" | awk '{ print $1 }')
# libpng, FreeType and zlib are opened when a run needs them, not linked: named all the same.
for package in libc6 libstdc++6 libsdl2-2.0-0 libpng16-16 libncursesw6 libfreetype6 zlib1g; do
  grep -qxF "$package" <<<"$names" || fail "Depends does not name $package: $depends"
done
! grep -q -- '-dev$' <<<"$names" || fail "Depends names a development package: $depends"

dpkg-deb -c "$deb" | awk '{ print $6 }' >"$work/contents.txt"
for file in ./usr/bin/mirtavon ./usr/share/mirtavon/mirtavon.txt ./usr/share/applications/mirtavon.desktop \
            ./usr/share/icons/hicolor/48x48/apps/mirtavon.png ./usr/share/man/man1/mirtavon.1.gz \
            ./usr/share/doc/mirtavon/copyright; do
  grep -qxF "$file" "$work/contents.txt" || fail "the package does not hold $file"
done

lintian --no-tag-display-limit "$deb" >"$work/lintian.txt" 2>&1
grep -q '^E:' "$work/lintian.txt" && fail "lintian finds errors: $(cat "$work/lintian.txt")"
grep -E '^[EW]:' "$work/lintian.txt"  # warnings are shown, not failed on
echo "package: all checks passed"
