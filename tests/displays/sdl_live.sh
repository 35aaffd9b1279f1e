#!/usr/bin/env bash
# The SDL2 window following set_cell_dots() and set_true_aspect() while the program runs (the
# SdlLive tests of test_platform, which need an X server) on a 1400 x 900 virtual screen.
# Usage: sdl_live.sh MIRTAVON_BINARY   (exit 77: a tool or the test program is missing)
set -u
tests=$(dirname "$(realpath "$1")")/tests/test_platform
command -v xvfb-run >/dev/null || { echo "skipped: xvfb-run is not installed"; exit 77; }
[ -x "$tests" ] || { echo "skipped: no $tests"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
xvfb-run -a -s "-noreset -screen 0 1400x900x24" "$tests" --gtest_filter='SdlLive.*' >"$work/out.txt" 2>&1
status=$?
cat "$work/out.txt"
[ "$status" = 0 ] || exit 1
# Under the X server the tests run, never skipped.
grep -q '^\[  SKIPPED \]' "$work/out.txt" && { echo "FAIL: skipped under Xvfb"; exit 1; }
grep -q '^\[  PASSED  \] [1-9]' "$work/out.txt" || { echo "FAIL: no test ran"; exit 1; }
echo "sdl live: all checks passed"
