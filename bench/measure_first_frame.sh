#!/usr/bin/env bash
# The time from exec to the first frame on a virtual X server, measured from outside
# (first_frame.py) for MIRTAVON's xcb window at the size it opens at and at --scale 2, its
# SDL2 window and gbdfed (a bitmap font editor for GTK), in turn, RUNS times each; beside
# them the floor, a bare window (bare_window.c, built here with gcc and libxcb) of each of
# the xcb window's two sizes that fills itself once, measured the same way in the same turns.
# Prints each run, the median and the minimum of each program, the xcb window's ratios to
# the bare window of its size, the ratios of the medians to gbdfed's, whether the xcb
# window's is under 0.7 of it, and how many libraries each window brings into the process
# (LD_DEBUG), beside gbdfed's.
# Usage: bench/measure_first_frame.sh [MIRTAVON_BINARY]   (default build/mirtavon)
# MIRTAVON_RUNS (11) changes the count. A tool it needs missing skips the measurement (77).
set -euo pipefail
here=$(dirname "$(realpath "$0")")
binary=$(realpath "${1:-build/mirtavon}")
runs=${MIRTAVON_RUNS:-11}

command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed"; exit 77; }
/usr/bin/python3 -c 'import Xlib' 2>/dev/null || { echo "python3-xlib is not installed"; exit 77; }
if [ -z "${MIRTAVON_ON_XVFB:-}" ]; then
  MIRTAVON_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" bash "$0" "$binary"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

xcb="env MIRTAVON_DISPLAY=sdl MIRTAVON_WINDOW=xcb $binary"
names=(xcb xcb2 sdl)
commands=("$xcb" "$xcb --scale 2" "env MIRTAVON_DISPLAY=sdl MIRTAVON_WINDOW=sdl $binary")
gbdfed=$(command -v gbdfed || true)
if [ -n "$gbdfed" ]; then
  names+=(gbdfed)
  commands+=("$gbdfed")
else
  echo "gbdfed is not installed: MIRTAVON's figures alone"
fi

# Starts a command, waits for its first frame, appends the milliseconds to NAME.runs, ends it;
# sets size to the window's WIDTHxHEIGHT.
measure() {
  local name=$1 pid ms window
  # shellcheck disable=SC2086
  read -r pid ms window size <<<"$(/usr/bin/python3 "$here/first_frame.py" "$work/$name.stderr" $2)" ||
    { echo "$name: no frame was shown"; cat "$work/$name.stderr"; exit 1; }
  echo "$ms" >>"$name.runs"
  kill -TERM "$pid"
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
  sleep 0.3
}

# The floor: where gcc builds the bare window, one of each of the xcb window's sizes (taken
# from a first run of each, not counted) goes before it in every turn.
if command -v gcc >/dev/null && gcc -O2 -o bare_window "$here/bare_window.c" -lxcb -lxcb-shm 2>bare.log; then
  measure warm "$xcb" && opening=$size
  measure warm "$xcb --scale 2" && doubled=$size
  names=(bare xcb bare2 xcb2 "${names[@]:2}")
  commands=("./bare_window ${opening/x/ }" "$xcb" "./bare_window ${doubled/x/ }" "$xcb --scale 2"
    "${commands[@]:2}")
else
  echo "the bare window could not be built (gcc and libxcb-shm): no floor"
fi

for run in $(seq "$runs"); do
  line="run $run:"
  for n in "${!names[@]}"; do
    measure "${names[$n]}" "${commands[$n]}"
    line+=" ${names[$n]} $(tail -1 "${names[$n]}.runs") ms"
  done
  echo "$line"
done

median() { sort -g "$1.runs" | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f %.1f\n", m, v[1] }'; }

echo
printf '%-8s %10s %10s %18s\n' "" "median" "minimum" "ratio to gbdfed"
for name in "${names[@]}"; do
  read -r med min <<<"$(median "$name")"
  ratio=""
  if [ -n "$gbdfed" ]; then
    read -r g_med _ <<<"$(median gbdfed)"
    ratio=$(awk -v m="$med" -v g="$g_med" 'BEGIN { printf "%.2f", m / g }')
  fi
  printf '%-8s %7.1f ms %7.1f ms %18s\n' "$name" "$med" "$min" "$ratio"
done
if [ -f bare.runs ]; then
  echo
  for pair in "xcb bare $opening" "xcb2 bare2 $doubled"; do
    read -r name floor at <<<"$pair"
    read -r med _ <<<"$(median "$name")"
    read -r f_med _ <<<"$(median "$floor")"
    awk -v n="$name" -v at="$at" -v m="$med" -v f="$f_med" 'BEGIN {
      r = m / f; printf "%s at %s: %.1f ms, a bare window %.1f ms, ratio %.2f, within 1.5: %s\n", n, at, m, f, r, r <= 1.5 ? "yes" : "no" }'
  done
fi
if [ -n "$gbdfed" ]; then
  read -r x_med _ <<<"$(median xcb)"
  awk -v m="$x_med" -v g="$g_med" 'BEGIN {
    r = m / g; printf "goal, the xcb window under 0.7 of gbdfed: %.2f, %s\n", r, r < 0.7 ? "reached" : "not reached" }'
fi

# The shared objects each process has loaded by its first frame (LD_DEBUG=files names each
# one as it is opened, dlopen() included).
echo
for n in "${!names[@]}"; do
  rm -f libs.*
  # shellcheck disable=SC2086
  read -r pid _ _ <<<"$(LD_DEBUG=files LD_DEBUG_OUTPUT="$work/libs" /usr/bin/python3 "$here/first_frame.py" \
    /dev/null ${commands[$n]})"
  kill -TERM "$pid"
  sleep 0.5
  kill -KILL "$pid" 2>/dev/null || true
  count=$(cat libs.* 2>/dev/null | grep -o 'file=[^ ]*' | sort -u | wc -l)
  echo "${names[$n]}: $count shared objects loaded by the first frame"
done
