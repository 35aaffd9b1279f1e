#!/usr/bin/env bash
# The window follows the keyboard's layout when it changes while the program runs: after the
# X server's layout turns from US to German, the keys that type y and z on a US keyboard type
# z and y in the save-as prompt, and the font is saved under that name; after it turns to
# Russian, a Cyrillic letter typed into the font view's F4 becomes a glyph's character.
# Usage: window_keymap.sh MIRTAVON_BINARY   (exit 77: a tool it needs is missing)
set -u
binary=$(realpath "$1")
support=$(realpath "$(dirname "$0")/../support")

for tool in xvfb-run xdotool setxkbmap psfgettable; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
/usr/bin/python3 -c 'import Xlib' 2>/dev/null || { echo "skipped: python3-xlib is not installed"; exit 77; }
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

# Presses and releases the given keycodes, as the keyboard itself would.
press_keycodes() {
  /usr/bin/python3 - "$@" <<'PY'
import sys, time
from Xlib import X, display
from Xlib.ext import xtest
d = display.Display()
for code in map(int, sys.argv[1:]):
    xtest.fake_input(d, X.KeyPress, code)
    xtest.fake_input(d, X.KeyRelease, code)
    d.sync()
    time.sleep(0.03)
PY
}

env=""
start --scale 2
wait_for_size 1280 800
setxkbmap -layout de || fail "setxkbmap could not set the German layout"
xdotool mousemove --window "$window" 472 728 click 1   # SAVE AS, cell (30, 46)
sleep 0.5
press_keycodes 29 52   # y and z on a US keyboard, z and y on a German one
xdotool key Return
for _ in $(seq 50); do
  [ -f zy.vgx ] && break
  sleep 0.2
done
[ -f zy.vgx ] || fail "no font saved as zy.vgx: $(ls)"
stop

# A Russian layout's letters reach the font view's F4 (in the window of this run: the xcb one,
# or the SDL2 one with MIRTAVON_WINDOW=sdl): the key that types f on a US keyboard types
# Cyrillic a, which becomes the current glyph's character, saved into the font's table.
setxkbmap -layout us || fail "setxkbmap could not set the US layout"
printf '\066\004\000\020' >cyrillic.psf
head -c 4096 /dev/zero >>cyrillic.psf
start --scale 2 /l:cyrillic.psf
wait_for_size 1280 800
xdotool windowfocus --sync "$window"   # the keys go to it, whichever window had them before
xdotool mousemove --window "$window" 1270 790   # off the map, so that F4 takes the current glyph
setxkbmap -layout ru || fail "setxkbmap could not set the Russian layout"
sleep 0.5
xdotool key F2
sleep 0.5
xdotool key F4
sleep 0.5
press_keycodes 41   # f on a US keyboard, Cyrillic a on a Russian one
xdotool key Return
sleep 0.5
xdotool key Escape
sleep 0.5
xdotool mousemove --window "$window" 280 728 click 1   # SAVE, cell (18, 46)
for _ in $(seq 50); do
  [ "$(head -c 3 cyrillic.psf | tail -c 1 | od -An -tu1 | tr -d ' ')" = 2 ] && break
  sleep 0.2
done
line=$(psfgettable cyrillic.psf 2>&1 | grep '^0x000')
[ "$line" = "$(printf '0x000\tU+0430')" ] || fail "glyph 0 after F4 and a Cyrillic a: \"$line\""
stop
echo "window keymap: all checks passed"
