#!/usr/bin/env bash
# The SDL2 window on a 1440 x 900 virtual X server: it opens at twice the screen's size (2x
# fills 89 % of the width), a click on the edit grid draws a pixel that the window then shows,
# SIGTERM ends the program, typed keys reach the save-as prompt, F12 and Ctrl+Shift+S the save
# dialog, Ctrl+Z takes a pixel back, the wheel scrolls the help text, and closing the window of
# an unchanged font ends it with status 0. The window's title names the font, marks its unsaved
# changes and gives the current glyph's character with its name.
# Usage: sdl_window.sh MIRTAVON_BINARY   (exit 77: a tool it needs is missing)
set -u
binary=$(realpath "$1")

for tool in xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
/usr/bin/python3 -c 'import Xlib' 2>/dev/null || { echo "skipped: python3-xlib is not installed"; exit 77; }

# -noreset: the server would otherwise reset each time its last client leaves (the program
# between two runs), and a client connecting during the reset is turned away.
if [ -z "${MIRTAVON_ON_XVFB:-}" ]; then
  MIRTAVON_ON_XVFB=1 exec xvfb-run -a -s "-noreset -screen 0 1440x900x24" bash "$0" "$binary"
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

# Starts the program and sets `window` to its window.
start() {
  MIRTAVON_DISPLAY=sdl "$binary" >stdout.txt 2>stderr.txt &
  pid=$!
  window=$(timeout 60 xdotool search --sync --pid "$pid" --class '^mirtavon$' | head -1)
  [ -n "$window" ] || fail "no window of the program appeared"
}

# The colours of the 16 x 16 window pixels of text cell (col, row), one "#RRGGBB" a line.
cell_colours() {
  local x=$((($1 - 1) * 16)) y=$((($2 - 1) * 16))
  import -window "$window" -crop "16x16+$x+$y" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}'
}

# Waits up to 60 s for every pixel of cell (col, row) to be the colour given.
wait_for_cell() {
  local col=$1 row=$2 colour=$3
  for _ in $(seq 300); do
    [ "$(cell_colours "$col" "$row" | grep -c "^$colour\$")" = 256 ] && return 0
    sleep 0.2
  done
  fail "cell ($col, $row) is not $colour: $(cell_colours "$col" "$row" | sort | uniq -c | tr '\n' ' ')"
}

# Waits up to 60 s for the program to end and sets `status` to its exit status.
wait_for_end() {
  for _ in $(seq 600); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      status=$?
      pid=""
      return 0
    fi
    sleep 0.1
  done
  fail "the program is still running: $1"
}

# What a window manager sends when its close button is clicked. The round trip of sync()
# makes sure the X server has taken the message before this client hangs up: a server that
# sees the hang-up first drops what it has not read yet.
close_window() {
  /usr/bin/python3 - "$1" <<'EOF'
import sys
from Xlib import X, display, protocol
d = display.Display()
w = d.create_resource_object("window", int(sys.argv[1]))
protocols = d.intern_atom("WM_PROTOCOLS")
delete = d.intern_atom("WM_DELETE_WINDOW")
w.send_event(protocol.event.ClientMessage(window=w, client_type=protocols,
                                          data=(32, [delete, X.CurrentTime, 0, 0, 0])), event_mask=0)
d.sync()
EOF
}

# Waits up to 60 s for the window's title to be the text given.
wait_for_title() {
  for _ in $(seq 300); do
    [ "$(xdotool getwindowname "$window")" = "$1" ] && return 0
    sleep 0.2
  done
  fail "the window's title is \"$(xdotool getwindowname "$window")\", not \"$1\""
}

# A pixel drawn with a click shows in the window and marks the title; SIGTERM ends the program.
start
wait_for_title "[untitled] — 00h U+0000"
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 800 ] || fail "the window is ${WIDTH}x$HEIGHT, not 1280x800"
wait_for_cell 11 5 '#0000AA'                    # the empty edit grid: blank on blue
xdotool mousemove --window "$window" 168 72 click 1   # the centre of cell (11, 5)
wait_for_cell 34 2 '#AA0000'                    # the status line in the colour of a changed font
xdotool mousemove --window "$window" 1000 700  # the pointer off the grid, so the cell shows itself
wait_for_cell 11 5 '#FFFFFF'                    # pixel 1, 1 of the glyph: block 219 in white
wait_for_title "[untitled] * — 00h U+0000"
xdotool key Next                                # Page Down: glyph 01h current
wait_for_title "[untitled] * — 01h U+263A WHITE SMILING FACE"
kill -TERM "$pid"
wait_for_end "after SIGTERM"
[ "$status" = 143 ] || fail "SIGTERM ended the program with status $status, not 143"

# Keys typed on the host reach the save-as prompt as the characters they type, Shift and
# punctuation included: the font is saved under the name typed.
start
wait_for_cell 11 5 '#0000AA'
xdotool mousemove --window "$window" 472 728 click 1   # SAVE AS, cell (30, 46)
sleep 0.5
xdotool type --delay 30 'Ab3_~.x'
xdotool key Return
for _ in $(seq 50); do
  [ -f 'Ab3_~.x.vgx' ] && break
  sleep 0.2
done
[ -f 'Ab3_~.x.vgx' ] || fail "no font saved under the typed name: $(ls)"
kill -TERM "$pid"
wait_for_end "after SIGTERM"

# F12 and Ctrl+Shift+S, which the window tells from Ctrl+S, open the save dialog: the font is
# saved under the whole name typed, in the format its ending names (Ctrl+S would have asked
# for a name of 8 characters and added ".vgx").
start
wait_for_cell 11 5 '#0000AA'
for key in F12 ctrl+shift+s; do
  name="by-$key.psf"
  xdotool key --clearmodifiers "$key"
  sleep 0.5
  xdotool type --delay 30 "$name"
  xdotool key Return
  for _ in $(seq 50); do
    [ -f "$name" ] && break
    sleep 0.2
  done
  [ -f "$name" ] || fail "$key saved no font under the typed name: $(ls)"
  [ "$(head -c 4 "$name" | od -An -tx1)" = " 72 b5 4a 86" ] || fail "$name is no PSF2 file"
done
kill -TERM "$pid"
wait_for_end "after SIGTERM"

# Ctrl+Z takes the pixel back; the wheel scrolls the help text. Lines 1..3 of the text are
# blank and line 4 a full block, so the first cell of the window's first row turns white
# once the text has scrolled by three lines, which is one step of the wheel.
{ printf '\n\n\n\333\n'; for _ in $(seq 40); do printf '\n'; done; } >mirtavon.txt
start
wait_for_cell 11 5 '#0000AA'
xdotool mousemove --window "$window" 168 72 click 1
wait_for_cell 34 2 '#AA0000'
xdotool mousemove --window "$window" 1000 700
wait_for_cell 11 5 '#FFFFFF'
xdotool key --clearmodifiers ctrl+z
wait_for_cell 11 5 '#0000AA'                    # the pixel undone
wait_for_cell 34 2 '#0000AA'                    # and the font as it was: the status line blue again
xdotool mousemove --window "$window" 920 728 click 1  # HELP, cell (58, 46)
xdotool mousemove --window "$window" 1000 700
wait_for_cell 10 12 '#0000AA'                   # line 1, blank
xdotool click 5                                  # the wheel, one step toward the user
wait_for_cell 10 12 '#FFFFFF'                   # line 4 on the first row
xdotool click 4                                  # and back
wait_for_cell 10 12 '#0000AA'
kill -TERM "$pid"
wait_for_end "after SIGTERM"
rm mirtavon.txt

# Closing the window of an unchanged font ends the program at once.
start
wait_for_cell 11 5 '#0000AA'
close_window "$window"
wait_for_end "after its window was closed"
[ "$status" = 0 ] || fail "closing the window ended the program with status $status, not 0"

echo "sdl window: all checks passed"
