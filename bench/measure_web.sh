#!/usr/bin/env bash
# Measures the web page: the sizes of its .wasm and .js, plain and gzipped, and of the names of
# the characters the page fetches when first asked (gzipped as it is stored), and the time from
# navigation to the first frame drawn in headless Chromium over several loads (median, least,
# most) beside the floor, a page that draws a canvas once, loaded as often in the same run, and
# the ratio of the two medians. Builds into BUILD_DIR/web and takes puppeteer-core from
# BUILD_DIR/web-test, as the suite's web test does.
# Usage: bench/measure_web.sh [BUILD_DIR] [LOADS]   (defaults build and 9)
# With MIRTAVON_NO_INSTALL=1 nothing is installed: without emscripten, node, Chromium, the web
# build's libraries already built in BUILD_DIR/web or puppeteer-core already in
# BUILD_DIR/web-test (as the suite's web test leaves them), the measurement is skipped (77).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(realpath "${1:-build}")
loads="${2:-9}"
site="$build_dir/web"
modules="$build_dir/web-test"
chromium=/usr/lib/chromium/chromium
if [ "${MIRTAVON_NO_INSTALL:-0}" = 1 ]; then
  for tool in emcc node "$chromium"; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
  done
  for lib in libz libpng16 libfreetype libunistring; do
    [ -f "$site/.deps/prefix/lib/$lib.a" ] || { echo "the web build's $lib is not built in $site"; exit 77; }
  done
  [ -d "$modules/node_modules/puppeteer-core" ] || { echo "no puppeteer-core in $modules"; exit 77; }
fi
"$source_dir/web/build.sh" "$site" >/dev/null
for file in mirtavon.wasm mirtavon.js; do
  printf '%-14s %9d bytes, %8d gzipped (-9)\n' "$file" "$(stat -c %s "$site/$file")" \
    "$(gzip -9c "$site/$file" | wc -c)"
done
printf '%-14s %9d bytes gzipped, fetched when a name is first shown\n' mirtavon-names.gz \
  "$(stat -c %s "$site/mirtavon-names.gz")"
if [ ! -d "$modules/node_modules/puppeteer-core" ]; then
  mkdir -p "$modules"
  (cd "$modules" && npm install --no-audit --no-fund --silent --no-save puppeteer-core@24 >/dev/null)
fi
NODE_PATH="$modules/node_modules" node "$source_dir/bench/web_first_frame.js" "$site" "$chromium" "$loads"
