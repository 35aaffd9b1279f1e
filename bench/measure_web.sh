#!/usr/bin/env bash
# Measures the web page: the sizes of its .wasm and .js, plain and gzipped, and the time from
# navigation to the first frame drawn in headless Chromium over several loads (median, least,
# most). Builds into BUILD_DIR/web and takes puppeteer-core from BUILD_DIR/web-test, as the
# suite's web test does.
# Usage: bench/measure_web.sh [BUILD_DIR] [LOADS]   (defaults build and 9)
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(realpath "${1:-build}")
loads="${2:-9}"
site="$build_dir/web"
"$source_dir/web/build.sh" "$site" >/dev/null
for file in mirtavon.wasm mirtavon.js; do
  printf '%-14s %9d bytes, %8d gzipped (-9)\n' "$file" "$(stat -c %s "$site/$file")" \
    "$(gzip -9c "$site/$file" | wc -c)"
done
modules="$build_dir/web-test"
if [ ! -d "$modules/node_modules/puppeteer-core" ]; then
  mkdir -p "$modules"
  (cd "$modules" && npm install --no-audit --no-fund --silent --no-save puppeteer-core@24 >/dev/null)
fi
NODE_PATH="$modules/node_modules" node "$source_dir/bench/web_first_frame.js" "$site" /usr/lib/chromium/chromium "$loads"
