#!/usr/bin/env bash
# Builds MIRTAVON with its tests (installing what is missing) and runs the whole suite.
# MIRTAVON_SANITIZE=1 ./test.sh runs it under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
if [ "${MIRTAVON_SANITIZE:-0}" = 1 ]; then
  export MIRTAVON_BUILD_DIR=build-sanitize
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
fi
MIRTAVON_WITH_TEST_TOOLS=1 source tools/setup.sh
cd "$build_dir"
ctest --output-on-failure -j "$(nproc)" "$@"
