#!/usr/bin/env bash
# Press to pixel on a virtual X server: how long from a button press on a pixel of the glyph
# being edited until the window shows it changed, for MIRTAVON's SDL2 window and for gbdfed's
# glyph editor (a bitmap font editor for GTK) alike, measured from outside (XTest, XGetImage:
# press_to_pixel.py). A press held until the pixel shows, and a tap (released 10 ms after
# the press); the median and the 95th percentile over PRESSES presses on distinct pixels.
# Then the terminal display in a tmux pane: from a mouse press written into the pane until
# capture-pane shows the pixel's block (press_to_cell.py).
#
# Usage: bench/measure_latency.sh [MIRTAVON_BINARY]   (default build/mirtavon)
# MIRTAVON_PRESSES (40) changes the count. Without gbdfed (Debian's package gbdfed, installed
# here with apt where it can be, unless MIRTAVON_NO_INSTALL=1) MIRTAVON's figures alone. A tool
# it needs missing skips the measurement (77).
set -euo pipefail
here=$(dirname "$(realpath "$0")")
binary=$(realpath "${1:-build/mirtavon}")
presses=${MIRTAVON_PRESSES:-40}

for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done
/usr/bin/python3 -c 'import Xlib.ext.xtest' 2>/dev/null || { echo "python3-xlib is not installed"; exit 77; }
if [ -z "${MIRTAVON_ON_XVFB:-}" ]; then
  if [ "${MIRTAVON_NO_INSTALL:-0}" != 1 ] && ! command -v gbdfed >/dev/null && [ "$(id -u)" = 0 ] &&
    command -v apt-get >/dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq gbdfed >/dev/null 2>&1 || true
  fi
  MIRTAVON_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" bash "$0" "$binary"
fi

work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"

# The median and the 95th percentile of the numbers on standard input, and how many timed out.
summary() {
  sort -g | awk '/timeout/ { lost++; next } { v[++n] = $1 } END {
    if (n == 0) { printf "no press was shown (%d timed out)", lost; exit }
    m = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    p = int(0.95 * n + 0.999); if (p < 1) p = 1
    printf "median %.1f ms, 95th percentile %.1f ms (%d presses", m, v[p], n
    if (lost) printf ", %d timed out", lost
    printf ")" }'
}

# Starts a program (a name, then its command line) and waits for its first frame; sets pid
# and window.
start() {
  local name=$1 started
  shift
  started=$(/usr/bin/python3 "$here/first_frame.py" "$work/$name.stderr" "$@") ||
    { echo "$name: no frame was shown"; cat "$work/$name.stderr"; exit 1; }
  read -r pid _ window _ <<<"$started"
  sleep 1
}

stop() {
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
  pid=""
}

# Both kinds of press, each on a fresh program: `places_of` prints the window to press in and
# the places there (window pixels X,Y).
measure() {
  local name=$1 places_of=$2
  shift 2
  for mode in press tap; do
    start "$name" "$@"
    local target places
    read -r target places <<<"$($places_of)"
    # shellcheck disable=SC2086
    printf '%-8s %-5s %s\n' "$name" "$mode" \
      "$(/usr/bin/python3 "$here/press_to_pixel.py" "$target" "$mode" $places | summary)"
    stop
  done
}

# ---- MIRTAVON: the edit grid, columns 11..18 and rows 5..20 of the screen ----

# The centres of the grid's cells, row by row, where the window shows them at its size.
mirtavon_places() {
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$window")"
  printf '%d ' "$window"
  awk -v n="$presses" 'BEGIN { for (i = 0; i < n; ++i) print 11 + i % 8, 5 + int(i / 8) % 16 }' |
    awk -v w="$WIDTH" -v h="$HEIGHT" -f "$here/window_cells.awk" | awk '{ printf "%d,%d ", $1, $2 }'
}

measure mirtavon mirtavon_places env MIRTAVON_DISPLAY=sdl "$binary" --scale 2

# ---- MIRTAVON in a terminal: an 80 x 50 tmux pane ----
if command -v tmux >/dev/null; then
  tmux -S "$work/tmux.sock" new-session -d -s latency -x 80 -y 50 \
    "echo \$\$ >$work/terminal.pid; TERM=tmux-256color MIRTAVON_DISPLAY=terminal exec $binary 2>$work/terminal.stderr"
  for _ in $(seq 100); do
    tmux -S "$work/tmux.sock" capture-pane -p -t latency | grep -qF "CURRENT FONT" && break
    sleep 0.1
  done
  printf '%-8s %-5s %s\n' terminal press \
    "$(/usr/bin/python3 "$here/press_to_cell.py" "$work/tmux.sock" latency "$presses" | summary)"
  tmux -S "$work/tmux.sock" kill-server
  # The hang-up ends the program, which first writes its rescue file into the work folder:
  # the folder is removed only once the program is gone.
  terminal_pid=$(cat "$work/terminal.pid" 2>/dev/null || true)
  for _ in $(seq 50); do
    [ -n "$terminal_pid" ] && kill -0 "$terminal_pid" 2>/dev/null || break
    sleep 0.1
  done
else
  echo "tmux is not installed: the terminal is left out"
fi

# ---- gbdfed: its glyph editor on the space of a BDF font that MIRTAVON writes ----
gbdfed=$(command -v gbdfed || true)
if [ -z "$gbdfed" ]; then
  echo "gbdfed is not installed: MIRTAVON's figures alone"
  exit 0
fi
"$binary" --convert /usr/share/consolefonts/default8x16.psf.gz font.bdf >/dev/null 2>&1 ||
  { echo "no BDF font for gbdfed (from /usr/share/consolefonts/default8x16.psf.gz)"; exit 1; }

# Opens the glyph editor on the space (code 20h: the first cell of the font view's third row
# of glyphs, at 28,226 in gbdfed 1.6's window) and prints it with the centres of distinct
# pixels of its grid, found from the glyph's box, which the editor draws in red.
gbdfed_places() {
  xdotool mousemove --window "$window" 28 226 click --repeat 2 --delay 80 1
  local editor="" candidate
  for _ in $(seq 100); do
    for candidate in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      case $(xdotool getwindowname "$candidate") in *"Glyph Edit"*) editor=$candidate ;; esac
    done
    [ -n "$editor" ] && break
    sleep 0.1
  done
  [ -n "$editor" ] || { echo "gbdfed opened no glyph editor" >&2; return 1; }
  sleep 1
  /usr/bin/python3 - "$editor" "$presses" <<'EOF'
import sys
from Xlib import X, display
d = display.Display()
w = d.create_resource_object("window", int(sys.argv[1]))
g = w.get_geometry()
data = w.get_image(0, 0, g.width, g.height, X.ZPixmap, 0xFFFFFFFF).data
red = [(i % g.width, i // g.width) for i in range(g.width * g.height)
       if data[i * 4 + 2] > 200 and data[i * 4 + 1] < 60 and data[i * 4] < 60]
if not red:
    sys.exit("no glyph box in gbdfed's glyph editor")
x0, x1 = min(p[0] for p in red), max(p[0] for p in red)
y0, y1 = min(p[1] for p in red), max(p[1] for p in red)
cw, ch = (x1 - x0) / 8, (y1 - y0) / 16
places = [sys.argv[1]]
for i in range(int(sys.argv[2])):
    col, row = i % 8, (i // 8) % 16
    places.append("%d,%d" % (x0 + cw * (col + 0.5), y0 + ch * (row + 0.5)))
print(" ".join(places))
EOF
}

measure gbdfed gbdfed_places "$gbdfed" font.bdf
