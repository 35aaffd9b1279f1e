#!/usr/bin/env bash
# The window following F9 (9-dot cells) and F10 (4:3) of the font view (F2) while the program
# runs, on a bare virtual X server: at 1x it takes 720 x 400, 720 x 540, 640 x 480 and 640 x
# 400 in turn, and back in 8-dot cells at 1:1 it shows the picture it showed before.
# Usage: window_live_picture.sh MIRTAVON_BINARY   (exit 77: a tool it needs is missing)
set -u
binary=$(realpath "$1")
support=$(realpath "$(dirname "$0")/../support")

for tool in xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
if [ -z "${MIRTAVON_ON_XVFB:-}" ]; then
  MIRTAVON_ON_XVFB=1 exec xvfb-run -a -s "-noreset -screen 0 1400x900x24" bash "$0" "$binary"
fi

work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"

fail() {
  echo "FAIL: $*"
  echo "--- stderr of the program:"
  cat stderr.txt 2>/dev/null
  exit 1
}

source "$support/window.sh"

# The colours of window row `y`, one "#RRGGBB" a pixel, columns 0..w-1.
row_colours() { import -window "$window" -crop "$2x1+0+$1" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}'; }

env=""
start --scale 1
wait_for_size 640 400
editor=$(row_colours 4 720 | md5sum)
xdotool windowfocus --sync "$window" key F2
for _ in $(seq 100); do
  before=$(row_colours 4 720 | md5sum)
  [ "$before" != "$editor" ] && break
  sleep 0.1
done
[ "$before" != "$editor" ] || fail "F2 showed no font view"
for step in "F9:720x400" "F10:720x540" "F9:640x480" "F10:640x400"; do
  key=${step%%:*} size=${step#*:}
  xdotool windowfocus --sync "$window" key "$key"
  wait_for_size "${size%x*}" "${size#*x}"
done
# Back in 8-dot cells at 1:1, the picture is as it was at start.
for _ in $(seq 50); do
  [ "$(row_colours 4 720 | md5sum)" = "$before" ] && break
  sleep 0.1
done
[ "$(row_colours 4 720 | md5sum)" = "$before" ] || fail "the picture differs from the one at start"
stop
echo "window live picture: all checks passed"
