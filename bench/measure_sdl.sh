#!/usr/bin/env bash
# Measures the SDL2 window on a virtual X server, and the same figures of gbdfed (a bitmap
# font editor for GTK) on the same server, so that the two compare on any machine.
#
# First, MIRTAVON alone: the time to the first frame and the peak memory with the window at
# 1x and at 2x (--scale), then the CPU share and the wake-ups while it sits idle on the
# editing screen, in a confirmation dialog and in the save-as prompt (blinking cursor). Then both programs in turn, RUNS times each: exec to the first frame drawn, idle CPU
# on the opening screen, CPU while the mouse moves over the window (about 96 moves a second,
# the X server's share beside it), CPU while a key repeats (25 a second), and peak memory.
# It prints the median and the minimum of each, the ratio of the medians and whether each
# goal is reached. Without gbdfed it prints MIRTAVON's figures alone. Between the two parts,
# the benchmark of the same build gives the CPU time of one changed cell rendered and sent.
#
# The window measured is the one the program opens on X11 (the xcb window); MIRTAVON_WINDOW=sdl
# measures the SDL2 window instead. bench/measure_first_frame.sh compares the first frames of
# both with gbdfed's over more runs.
# Usage: bench/measure_sdl.sh [MIRTAVON_BINARY]   (default build/mirtavon)
# MIRTAVON_RUNS (5; 0 for MIRTAVON alone), MIRTAVON_IDLE_SECONDS (10), MIRTAVON_INPUT_SECONDS (5)
# change the counts; MIRTAVON_ALONE=0 leaves out the part for MIRTAVON alone.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
binary=$(realpath "${1:-build/mirtavon}")
runs=${MIRTAVON_RUNS:-5}
idle_s=${MIRTAVON_IDLE_SECONDS:-10}
input_s=${MIRTAVON_INPUT_SECONDS:-5}

# A tool missing skips the measurement (77, as the suite counts a skip).
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done
/usr/bin/python3 -c 'import Xlib' 2>/dev/null || { echo "python3-xlib is not installed"; exit 77; }
if [ -z "${MIRTAVON_ON_XVFB:-}" ]; then
  # -noreset: the server does not reset (and compile its keymap anew) each time the last client
  # has gone, between two runs, which would fall into the next start-up.
  MIRTAVON_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" bash "$0" "$binary"
fi

work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
server=$(ps -eo pid=,args= | awk -v d="$DISPLAY" '$2 ~ /Xvfb$/ && $3 == d { print $1; exit }')

# CPU nanoseconds a process has run so far, all its threads (the scheduler's account).
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { printf "%.0f\n", sum }'; }
# Times its threads have been switched out so far: each a sleep or a preemption.
switches() {
  cat /proc/"$1"/task/*/status | awk '/^(non)?voluntary_ctxt_switches/ { sum += $2 } END { printf "%.0f\n", sum }'
}
now_ns() { date +%s%N; }
peak_mib() { awk '/VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }

# Runs a command while measuring process `pid` (and the X server): prints the program's CPU
# share, the server's, and the program's wake-ups a second. The command's own cost is not
# counted, but it may cost the server something.
measure_during() {
  local ns0 sw0 xs0 t0 ns1 sw1 xs1 t1
  ns0=$(cpu_ns "$pid") sw0=$(switches "$pid") xs0=$(cpu_ns "$server") t0=$(now_ns)
  "$@"
  ns1=$(cpu_ns "$pid") sw1=$(switches "$pid") xs1=$(cpu_ns "$server") t1=$(now_ns)
  awk -v ns=$((ns1 - ns0)) -v xs=$((xs1 - xs0)) -v sw=$((sw1 - sw0)) -v t=$((t1 - t0)) \
    'BEGIN { printf "%.4f %.4f %.2f\n", 100 * ns / t, 100 * xs / t, sw * 1e9 / t }'
}

# The mouse over window `window` along a smooth path: about 96 moves a second for the time given.
move_mouse() {
  local WIDTH HEIGHT X Y SCREEN WINDOW chain
  eval "$(xdotool getwindowgeometry --shell "$window")"
  chain=$(awk -v n=$(($1 * 96)) -v win="$window" -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
    for (i = 0; i < n; ++i)
      printf "mousemove --window %d %d %d sleep 0.0104 ", win,
             w / 2 + w * 0.4 * sin(6.2832 * i / 200), h / 2 + h * 0.4 * sin(6.2832 * i / 170)
  }')
  # shellcheck disable=SC2086
  xdotool $chain
}

# A key repeating over the window for the time given, 25 a second, right then left.
repeat_key() {
  local half=$(($1 * 25 / 2)) keys=()
  for _ in $(seq "$half"); do keys+=(Right); done
  for _ in $(seq "$half"); do keys+=(Left); done
  xdotool key --delay 40 "${keys[@]}"
}

idle() { sleep "$idle_s"; }
move() { move_mouse "$input_s"; }
keys() { repeat_key "$input_s"; }

# Starts a program (a name for its figures, then its command line) and measures it once;
# appends "first idle_cpu idle_wakeups motion_cpu motion_server keys_cpu peak" to NAME.runs.
measure_program() {
  local name=$1
  shift
  local started
  started=$(/usr/bin/python3 "$here/first_frame.py" "$work/$name.stderr" "$@") ||
    { echo "$name: no frame was shown"; cat "$work/$name.stderr"; exit 1; }
  read -r pid first window _ <<<"$started"
  sleep 1
  read -r idle_cpu _ idle_wakeups <<<"$(measure_during idle)"
  xdotool mousemove --window "$window" 20 20
  sleep 0.5
  read -r motion_cpu motion_server _ <<<"$(measure_during move)"
  xdotool mousemove --window "$window" 200 200 windowfocus "$window"
  sleep 0.5
  read -r keys_cpu _ _ <<<"$(measure_during keys)"
  echo "$first $idle_cpu $idle_wakeups $motion_cpu $motion_server $keys_cpu $(peak_mib "$pid")" >>"$name.runs"
  kill -TERM "$pid"
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
  pid=""
}

# ---- MIRTAVON alone: idle in three states ----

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

# Clicks the centre of text cell (col, row) where the window shows it at its size now, then
# puts the pointer back off every control (cell 63,44, right of the tool panel). The program
# must still run after the click.
click_cell() {
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # shellcheck disable=SC2046
  xdotool mousemove --window "$window" $(echo "$1 $2" | awk -v w="$WIDTH" -v h="$HEIGHT" -f "$here/window_cells.awk") click 1
  sleep 0.5
  # shellcheck disable=SC2046
  xdotool mousemove --window "$window" $(echo "63 44" | awk -v w="$WIDTH" -v h="$HEIGHT" -f "$here/window_cells.awk")
  kill -0 "$pid" 2>/dev/null || { echo "the program ended after a click on cell $1,$2"; cat stderr.txt; exit 1; }
}

idle_in() {
  sleep 2  # let the last input settle
  read -r cpu _ wakeups <<<"$(measure_during idle)"
  printf 'idle, %s: %.4f%% of one core, %.2f wake-ups a second\n' "$1" "$cpu" "$wakeups"
}

# Starts the program with the given options and waits for its first frame; reports the time
# from start to that frame as the program saw it.
start() {
  rm -f first_frame
  local start_ns
  start_ns=$(now_ns)
  MIRTAVON_TRACE_FIRST_FRAME="$work/first_frame" MIRTAVON_DISPLAY=sdl "$binary" "$@" >stdout.txt 2>stderr.txt &
  pid=$!
  for _ in $(seq 200); do
    [ -s first_frame ] && break
    sleep 0.05
  done
  [ -s first_frame ] || { echo "no frame was shown"; cat stderr.txt; exit 1; }
  awk -v us="$(($(cat first_frame) - start_ns / 1000))" -v what="${*:-the scale that fits (2x here)}" \
    'BEGIN { printf "start to first frame, %s, as the program saw it: %.1f ms\n", what, us / 1000 }'
  window=$(timeout 20 xdotool search --sync --pid "$pid" --class '^mirtavon$' | head -1)
}

if [ "${MIRTAVON_ALONE:-1}" = 1 ]; then
echo "MIRTAVON alone (idle ${idle_s} s each):"
# The first frame and the memory at each scale, a second after the first frame.
for scale in 1 2; do
  start --scale "$scale"
  sleep 1
  echo "peak memory, --scale $scale: $(peak_mib "$pid") MiB"
  kill -TERM "$pid"
  wait "$pid" || true
  pid=""
done
start
idle_in "editing screen"
# A pixel drawn on the grid, then a close request: the confirmation of unsaved changes.
click_cell 11 5
close_window
idle_in "confirmation dialog"
# ABORT, then SAVE AS: the line input waits for keys with the cursor blinking.
click_cell 44 27
sleep 0.5
click_cell 33 46
idle_in "save-as prompt (blinking cursor, 4.4 phases a second)"
echo "peak memory after the idle runs: $(peak_mib "$pid") MiB"
kill -TERM "$pid"
wait "$pid" || true
pid=""
fi

# ---- One changed cell ----
# The window's cost of one changed cell, from the benchmark of the same build (its CPU time).
bench_binary="$(dirname "$binary")/bench/mirtavon_bench"
if [ -x "$bench_binary" ]; then
  "$bench_binary" --benchmark_filter='^BM_WindowOneCell/' --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    awk -F, '/_median"?,/ && $4 != "" { us = $4 / 1000; printf "one changed cell rendered and presented: %.2f us of CPU, %s (under 10 us)\n", us, us < 10 ? "reached" : "not reached"; shown = 1 }
      END { if (!shown) print "the benchmark gave no figure for one changed cell" }'
else
  echo "no benchmark binary at $bench_binary: the cost of one changed cell is left out"
fi

# ---- Side by side ----
[ "$runs" -gt 0 ] || exit 0

programs=(mirtavon)
gbdfed=$(command -v gbdfed || true)
if [ -z "$gbdfed" ]; then
  echo "gbdfed is not installed: MIRTAVON's figures alone"
else
  programs+=(gbdfed)
fi
echo
echo "$runs runs each, idle ${idle_s} s, mouse and keys ${input_s} s:"
for _ in $(seq "$runs"); do
  measure_program mirtavon env MIRTAVON_DISPLAY=sdl "$binary"
  [ -n "$gbdfed" ] && measure_program gbdfed "$gbdfed"
done

# The median and the minimum of column N of a runs file.
stats() { awk -v n="$2" '{ print $n }' "$1.runs" | sort -g | awk '{ v[NR] = $1 } END {
  m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%s %s\n", m, v[1] }'; }

# figure name, column, unit, goal (ratio | below | absolute limit)
report() {
  local what=$1 column=$2 unit=$3 goal=$4 m_med m_min g_med g_min
  read -r m_med m_min <<<"$(stats mirtavon "$column")"
  if [ -z "$gbdfed" ]; then
    printf '%-34s %10.4g / %-8.4g %s\n' "$what" "$m_med" "$m_min" "$unit"
    return
  fi
  read -r g_med g_min <<<"$(stats gbdfed "$column")"
  awk -v w="$what" -v mm="$m_med" -v mn="$m_min" -v gm="$g_med" -v gn="$g_min" -v u="$unit" -v goal="$goal" 'BEGIN {
    ratio = gm > 0 ? mm / gm : 0
    if (goal == "ratio") verdict = mm <= gm ? "reached (at most gbdfed)" : "not reached"
    else if (goal == "below") verdict = mm < gm ? "reached (below gbdfed)" : "not reached"
    else verdict = mm <= goal + 0 ? "reached (at most " goal " " u ")" : "not reached (limit " goal " " u ")"
    printf "%-34s %10.4g / %-8.4g %10.4g / %-8.4g %8.3g   %s\n", w " (" u ")", mm, mn, gm, gn, ratio, verdict
  }'
}

printf '\n%-34s %21s %21s %8s   %s\n' "median / minimum" "MIRTAVON" "gbdfed" "ratio" "goal"
report "exec to first frame drawn" 1 ms below
report "idle CPU, opening screen" 2 "% core" 0.01
report "idle wake-ups" 3 "/s" 0
report "CPU while the mouse moves" 4 "% core" ratio
report "X server CPU, the mouse moving" 5 "% core" ratio
report "CPU while a key repeats" 6 "% core" ratio
report "peak memory" 7 MiB ratio
