#!/usr/bin/env bash
# The X server going away under the X11 window: the program ends as on a hang-up (status 129),
# its unsaved changes in the rescue file, and does not go on waiting on the dead connection.
# Usage: window_server_gone.sh MIRTAVON_BINARY   (exit 77: a tool it needs is missing)
set -u
binary=$(realpath "$1")

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[ "${MIRTAVON_WINDOW:-xcb}" = xcb ] || { echo "skipped: the X11 window's own test"; exit 77; }

work=$(mktemp -d)
pid=""
server=""
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; [ -n "$server" ] && kill -KILL "$server" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"

fail() {
  echo "FAIL: $*"
  echo "--- stderr of the program:"
  cat stderr.txt 2>/dev/null
  exit 1
}

# A server of its own, on a display number it picks itself, so that the test can end it.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>display.txt 2>xvfb.txt &
server=$!
for _ in $(seq 100); do [ -s display.txt ] && break; sleep 0.1; done
[ -s display.txt ] || fail "Xvfb did not start"
export DISPLAY=":$(cat display.txt)"

MIRTAVON_DISPLAY=sdl "$binary" --scale 1 >stdout.txt 2>stderr.txt &
pid=$!
window=$(timeout 60 xdotool search --sync --pid "$pid" --class '^mirtavon$' | head -1)
[ -n "$window" ] || fail "no window of the program appeared"
# A pixel drawn: cell (11, 5) of the grid, at 1x pixel (84, 36) of the 640 x 400 picture.
xdotool mousemove --window "$window" 84 36 click 1
sleep 1

kill -TERM "$server"
wait "$server" 2>/dev/null
server=""
for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the program goes on 30 s after its X server ended"
wait "$pid"
status=$?
pid=""
[ "$status" = 129 ] || fail "the program ended with status $status, not 129 as on a hang-up"
rescue=$(ls ./*rescue* 2>/dev/null | head -1)
[ -n "$rescue" ] || fail "no rescue file was written: $(ls)"
echo "ok: the program ended with its X server, its drawing in $rescue"
