#!/usr/bin/env bash
# Measures the SDL2 window on a virtual X server: the time from start to the first frame
# shown and the peak memory with the window at 1x and at 2x (--scale), and the CPU share
# while the program sits idle for ten seconds on the editing screen, in a confirmation dialog
# and in the save-as prompt (blinking cursor).
# Usage: bench/measure_sdl.sh [MIRTAVON_BINARY]   (default build/mirtavon)
set -euo pipefail
binary=$(realpath "${1:-build/mirtavon}")
idle_s=${MIRTAVON_IDLE_SECONDS:-10}

for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 1; }
done
/usr/bin/python3 -c 'import Xlib' 2>/dev/null || { echo "python3-xlib is not installed"; exit 1; }
if [ -z "${MIRTAVON_ON_XVFB:-}" ]; then
  MIRTAVON_ON_XVFB=1 exec xvfb-run -a -s "-noreset -screen 0 1600x1000x24" bash "$0" "$binary"
fi

work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
ticks_per_s=$(getconf CLK_TCK)

# CPU time of the process so far: clock ticks from /proc/PID/stat (utime + stime, all threads)
# and nanoseconds from the scheduler's account of each thread.
cpu_ticks() { sed 's/.*) //' "/proc/$pid/stat" | awk '{ print $12 + $13 }'; }
cpu_ns() { cat /proc/"$pid"/task/*/schedstat | awk '{ sum += $1 } END { print sum }'; }

# Sleeps `idle_s` seconds without touching the program and reports its CPU share.
measure_idle() {
  sleep 2  # let the last input settle
  local ticks0 ns0 ticks1 ns1
  ticks0=$(cpu_ticks)
  ns0=$(cpu_ns)
  sleep "$idle_s"
  ticks1=$(cpu_ticks)
  ns1=$(cpu_ns)
  awk -v what="$1" -v t="$((ticks1 - ticks0))" -v hz="$ticks_per_s" -v ns="$((ns1 - ns0))" -v s="$idle_s" \
    'BEGIN { printf "idle CPU, %s: %.3f%% of one core (%d ticks of 1/%d s, %.1f ms run in %d s)\n",
             what, 100 * ns / (s * 1e9), t, hz, ns / 1e6, s }'
}

# Starts the program with the given options and waits for its first frame; reports the time
# from start to that frame.
start() {
  rm -f first_frame
  local start_ns
  start_ns=$(date +%s%N)
  MIRTAVON_TRACE_FIRST_FRAME="$work/first_frame" MIRTAVON_DISPLAY=sdl "$binary" "$@" >stdout.txt 2>stderr.txt &
  pid=$!
  for _ in $(seq 200); do
    [ -s first_frame ] && break
    sleep 0.05
  done
  [ -s first_frame ] || { echo "no frame was shown"; cat stderr.txt; exit 1; }
  local first_us
  first_us=$(cat first_frame)
  awk -v us="$((first_us - start_ns / 1000))" -v what="${*:-the scale that fits (2x here)}" \
    'BEGIN { printf "start to first frame, %s: %.1f ms\n", what, us / 1000 }'
  window=$(timeout 20 xdotool search --sync --pid "$pid" --name '^MIRTAVON$' | head -1)
}

peak_memory() { awk '/VmHWM/ { printf "%.1f MiB", $2 / 1024 }' "/proc/$pid/status"; }

# The first frame and the memory at each scale, a second after the first frame.
for scale in 1 2; do
  start --scale "$scale"
  sleep 1
  echo "peak memory, --scale $scale: $(peak_memory)"
  kill -TERM "$pid"
  wait "$pid" || true
  pid=""
done

start

measure_idle "editing screen"

# What a window manager sends when its close button is clicked.
close_window() {
  /usr/bin/python3 - "$window" <<'EOF'
import sys
from Xlib import X, display, protocol
d = display.Display()
w = d.create_resource_object("window", int(sys.argv[1]))
protocols, delete = d.intern_atom("WM_PROTOCOLS"), d.intern_atom("WM_DELETE_WINDOW")
w.send_event(protocol.event.ClientMessage(window=w, client_type=protocols,
                                          data=(32, [delete, X.CurrentTime, 0, 0, 0])), event_mask=0)
d.sync()  # the server has the message before this client hangs up
EOF
}

# Clicks the centre of text cell (col, row), then puts the pointer back off every control.
click_cell() {
  xdotool mousemove --window "$window" $((($1 * 8 - 4) * 2)) $((($2 * 8 - 4) * 2)) click 1
  sleep 0.5
  xdotool mousemove --window "$window" 1000 700
}

# A pixel drawn on the grid, then a close request: the confirmation of unsaved changes.
click_cell 11 5
close_window
measure_idle "confirmation dialog"

# ABORT, then SAVE AS: the line input waits for keys with the cursor blinking.
click_cell 44 27
sleep 0.5
click_cell 33 46
measure_idle "save-as prompt"

echo "peak memory after the idle runs: $(peak_memory)"
kill -TERM "$pid"
wait "$pid" || true
pid=""
