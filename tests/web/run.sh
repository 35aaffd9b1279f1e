#!/usr/bin/env bash
# The web page in headless Chromium: builds it into BUILD_DIR/web with web/build.sh (its
# libraries cached there after the first time), installs puppeteer-core from npm into
# BUILD_DIR/web-test once, and runs browser_test.js against the page.
# Usage: run.sh SOURCE_DIR BUILD_DIR   (exit 77: emscripten, chromium or npm cannot be had)
set -u
source_dir=$(realpath "$1")
build_dir=$(realpath "$2")
chromium=/usr/lib/chromium/chromium

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo -n"
for p in emscripten chromium npm; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" && ! command -v "$p" >/dev/null; then
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$p" >/dev/null 2>&1 ||
      { echo "skipped: $p cannot be installed"; exit 77; }
  fi
done
[ -x "$chromium" ] || { echo "skipped: no $chromium"; exit 77; }

site="$build_dir/web"
"$source_dir/web/build.sh" "$site" >"$build_dir/web-build.log" 2>&1 ||
  { tail -30 "$build_dir/web-build.log"; echo "FAIL: the web build failed"; exit 1; }

modules="$build_dir/web-test"
if [ ! -d "$modules/node_modules/puppeteer-core" ]; then
  mkdir -p "$modules"
  (cd "$modules" && npm install --no-audit --no-fund --silent --no-save puppeteer-core@24 >/dev/null 2>&1) ||
    { echo "skipped: puppeteer-core cannot be installed from npm"; exit 77; }
fi

NODE_PATH="$modules/node_modules" exec node "$source_dir/tests/web/browser_test.js" "$site" "$chromium" "$source_dir"
