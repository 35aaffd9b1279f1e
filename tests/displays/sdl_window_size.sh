#!/usr/bin/env bash
# The SDL2 window's size and scale on two virtual screens, 1400 x 900 and 1366 x 768. The
# picture takes the largest whole scale that fits when that fills 85 % of the window's width or
# height, else it is fitted sharply to the window, the aspect kept. The window opens at that
# picture's size in the screen (2x, 1280 x 800, on 1400 x 900; the sharp fit 1228 x 768 on
# 1366 x 768; under a window manager, in the work area less the window's frame); --scale and
# MIRTAVON_SCALE choose the scale, the command line first; a resized, maximised or fullscreen
# window shows the picture by the same rule, and --fit fits it smoothly at any size; Alt+Enter
# and F11 switch to fullscreen and back without reaching the program. In each of these, a
# screenshot shows the picture at its size and place, and clicks on either side of the corner
# between two cells of the edit grid set the pixels of those two cells and no other, so the
# mouse lands on the cell it is over at every scale and offset. The frame, fullscreen and
# maximising are the window manager's, so those parts run under openbox; the rest runs with no
# window manager, so that no frame or placement of one changes the sizes. Under openbox the
# window's frame lies inside the work area as it opens and after each switch of 9-dot cells
# and of the 4:3 aspect in the font view, and four switches bring the window back to its place.
# Usage: sdl_window_size.sh MIRTAVON_BINARY   (exit 77: a tool it needs is missing)
set -u
binary=$(realpath "$1")
support=$(realpath "$(dirname "$0")/../support")

for tool in xvfb-run xdotool xwininfo import openbox; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
/usr/bin/python3 -c 'import Xlib' 2>/dev/null || { echo "skipped: python3-xlib is not installed"; exit 77; }

if [ -z "${MIRTAVON_SCREEN:-}" ]; then
  # -noreset: the server would otherwise reset each time its last client leaves (the program
  # between two cases), and a client connecting during the reset is turned away.
  for screen in 1400x900 1366x768; do
    MIRTAVON_SCREEN=$screen xvfb-run -a -s "-noreset -screen 0 ${screen}x24" bash "$0" "$binary" || exit 1
  done
  echo "sdl window size: all checks passed"
  exit 0
fi
screen_w=${MIRTAVON_SCREEN%x*}
screen_h=${MIRTAVON_SCREEN#*x}

work=$(mktemp -d)
pid=""
wm=""
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; [ -n "$wm" ] && kill "$wm" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"

fail() {
  echo "FAIL on a ${MIRTAVON_SCREEN} screen, $case: $*"
  echo "--- stderr of the program:"
  cat stderr.txt 2>/dev/null
  exit 1
}

source "$support/window.sh"

# `pic_w` x `pic_h`, the largest of the aspect `shown_w` : `shown_h` in `w` x `h`: of the full
# height and the full width, each with the other side rounded down, the larger that fits.
fit_picture() {
  local w=$1 h=$2 shown_w=$3 shown_h=$4
  local hw=$((h * shown_w / shown_h)) wh=$((w * shown_h / shown_w))
  pic_w=$hw pic_h=$h
  [ "$hw" -gt "$w" ] && pic_w=$w pic_h=$wh
  if [ "$wh" -le "$h" ] && [ $((w + wh)) -gt $((pic_w + pic_h)) ]; then pic_w=$w pic_h=$wh; fi
}

# Where the picture should sit in a window of `w` x `h`: `scale` whole window pixels a screen
# pixel (0 when fitted), picture `pic_w` x `pic_h` at (`off_x`, `off_y`).
expect_placement() {
  local w=$1 h=$2 fit=$3
  scale=$((w / 640 < h / 400 ? w / 640 : h / 400))
  if [ "$scale" -ge 1 ] && [ "$fit" = no ] && { [ $((100 * 640 * scale)) -ge $((85 * w)) ] ||
                                                 [ $((100 * 400 * scale)) -ge $((85 * h)) ]; }; then
    pic_w=$((640 * scale)) pic_h=$((400 * scale))
  else
    fit_picture "$w" "$h" 640 400
    scale=0
  fi
  off_x=$(((w - pic_w) / 2)) off_y=$(((h - pic_h) / 2))
}

# The window position of screen pixel (x, y): its first window pixel at a whole scale, else
# its centre.
window_x() { if [ "$scale" -gt 0 ]; then echo $((off_x + $1 * scale)); else echo $((off_x + (2 * $1 + 1) * pic_w / 1280)); fi; }
window_y() { if [ "$scale" -gt 0 ]; then echo $((off_y + $1 * scale)); else echo $((off_y + (2 * $1 + 1) * pic_h / 800)); fi; }

# The colours of text cell (col, row) in the window, one "#RRGGBB" a line: every window pixel
# of it at a whole scale, the middle one when smoothly fitted.
cell_colours() {
  local x0 y0 x1 y1
  x0=$(window_x $((($1 - 1) * 8))) y0=$(window_y $((($2 - 1) * 8)))
  if [ "$scale" -gt 0 ]; then
    x1=$(window_x $(($1 * 8))) y1=$(window_y $(($2 * 8)))
    import -window "$window" -crop "$((x1 - x0))x$((y1 - y0))+$x0+$y0" -depth 8 txt:- 2>/dev/null
  else
    import -window "$window" -crop "1x1+$(window_x $(($1 * 8 - 4)))+$(window_y $(($2 * 8 - 4)))" -depth 8 txt:- 2>/dev/null
  fi | grep -o '#[0-9A-F]\{6\}'
}

# Waits up to 60 s for every pixel sampled of cell (col, row) to be the colour given.
wait_for_cell() {
  for _ in $(seq 300); do
    [ -z "$(cell_colours "$1" "$2" | grep -v "^$3\$")" ] && [ -n "$(cell_colours "$1" "$2")" ] && return 0
    sleep 0.2
  done
  fail "cell ($1, $2) is not $3: $(cell_colours "$1" "$2" | sort | uniq -c | tr '\n' ' ')"
}

# The picture in a screenshot of the window: the box around every pixel that is not black.
# A window reaching past the screen (--scale 2 on 1366 x 768) has no pixels there to take.
check_picture() {
  local box left top
  left=$(xwininfo -id "$window" | sed -n 's/^ *Absolute upper-left X: *//p')
  top=$(xwininfo -id "$window" | sed -n 's/^ *Absolute upper-left Y: *//p')
  [ $((left + WIDTH)) -le "$screen_w" ] && [ $((top + HEIGHT)) -le "$screen_h" ] || return 0
  box=$(import -window "$window" png:- 2>/dev/null | convert - -bordercolor black -border 1 -trim -format '%w %h %X %Y' info:)
  read -r shot_w shot_h shot_x shot_y <<<"$box"
  [ "$shot_w x $shot_h at $((shot_x - 1)), $((shot_y - 1))" = "$pic_w x $pic_h at $off_x, $off_y" ] ||
    fail "the picture in the screenshot is $shot_w x $shot_h at $((shot_x - 1)), $((shot_y - 1)), not $pic_w x $pic_h at $off_x, $off_y"
}

# Clicks the last window pixel of screen pixel (87, 39), the bottom right of grid cell (11, 5),
# and the first of (88, 40), the top left of cell (12, 6) (their centres when fitted); then
# those two cells show set pixels and their neighbours (12, 5) and (11, 6) do not.
check_clicks() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  expect_placement "$WIDTH" "$HEIGHT" "$1"
  wait_for_cell 11 5 '#0000AA'
  local last_x last_y
  if [ "$scale" -gt 0 ]; then
    last_x=$(($(window_x 88) - 1)) last_y=$(($(window_y 40) - 1))
  else
    last_x=$(window_x 87) last_y=$(window_y 39)
  fi
  xdotool mousemove --window "$window" "$last_x" "$last_y" click 1
  xdotool mousemove --window "$window" "$(window_x 88)" "$(window_y 40)" click 1
  xdotool mousemove --window "$window" $((WIDTH - 1)) $((HEIGHT - 1))  # off the grid
  wait_for_cell 11 5 '#FFFFFF'
  wait_for_cell 12 6 '#FFFFFF'
  wait_for_cell 12 5 '#0000AA'
  wait_for_cell 11 6 '#0000AA'
  check_picture
}

# The window opens at the picture's size in the whole screen (no window manager, no frame).
expect_placement "$screen_w" "$screen_h" no
open_w=$pic_w open_h=$pic_h

case="at start"; env=""
start
wait_for_size "$open_w" "$open_h"
check_clicks no
stop

for setting in "--scale 2|:1280x800" "--scale 1|:640x400" "|MIRTAVON_SCALE=2:1280x800" \
               "--scale 1|MIRTAVON_SCALE=2:640x400"; do
  args=${setting%%|*} rest=${setting#*|}
  env=${rest%%:*} size=${rest#*:}
  case="$args $env"
  start $args
  wait_for_size "${size%x*}" "${size#*x}"
  check_clicks no
  stop
done

env=""
for size in 1000x700 1350x850 500x300 1366x740; do
  case="resized to $size"
  start
  xdotool windowmove "$window" 0 0 windowsize "$window" "${size%x*}" "${size#*x}"
  wait_for_size "${size%x*}" "${size#*x}"
  check_clicks no
  stop
done

case="--fit, resized to 1000x700"
start --fit
xdotool windowsize "$window" 1000 700
wait_for_size 1000 700
check_clicks yes
stop

# The window's frame (its place less `_NET_FRAME_EXTENTS`) at `frame_x`, `frame_y`, `frame_w` x
# `frame_h`, inside the work area.
check_frame() {
  local extents area x y
  for _ in $(seq 600); do
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ,)
    [ -n "$extents" ] && break
    sleep 0.1
  done
  [ -n "$extents" ] || fail "openbox gave the window no frame"
  read -r left right top bottom <<<"$extents"
  read -r area_x area_y area_w area_h _ <<<"$(xprop -root _NET_WORKAREA | sed -n 's/.* = //p' | tr -d ,)"
  x=$(xwininfo -id "$window" | sed -n 's/^ *Absolute upper-left X: *//p')
  y=$(xwininfo -id "$window" | sed -n 's/^ *Absolute upper-left Y: *//p')
  eval "$(xdotool getwindowgeometry --shell "$window")"
  frame_x=$((x - left)) frame_y=$((y - top))
  frame_w=$((WIDTH + left + right)) frame_h=$((HEIGHT + top + bottom))
  [ "$frame_x" -ge "$area_x" ] && [ "$frame_y" -ge "$area_y" ] &&
    [ $((frame_x + frame_w)) -le $((area_x + area_w)) ] && [ $((frame_y + frame_h)) -le $((area_y + area_h)) ] ||
    fail "the frame, ${frame_w}x$frame_h at $frame_x, $frame_y, is not inside the work area, ${area_w}x$area_h at $area_x, $area_y"
}

# `new_w` x `new_h`, the size a `w` x `h` window takes when its picture goes from `was_w` x
# `was_h` to `now_w` x `now_h`: the whole scale it showed where that fits the work area less
# the frame, else the size it opens at there.
follow_size() {
  local w=$1 h=$2 was_w=$3 was_h=$4 now_w=$5 now_h=$6
  local room_w=$((area_w - left - right)) room_h=$((area_h - top - bottom)) whole
  whole=$((w / was_w < h / was_h ? w / was_w : h / was_h))
  if [ "$whole" -ge 1 ] && { [ $((100 * was_w * whole)) -ge $((85 * w)) ] || [ $((100 * was_h * whole)) -ge $((85 * h)) ]; } &&
     [ $((now_w * whole)) -le "$room_w" ] && [ $((now_h * whole)) -le "$room_h" ]; then
    new_w=$((now_w * whole)) new_h=$((now_h * whole))
    return
  fi
  whole=$((room_w / now_w < room_h / now_h ? room_w / now_w : room_h / now_h))
  if [ "$whole" -ge 1 ] && { [ $((100 * now_w * whole)) -ge $((85 * room_w)) ] || [ $((100 * now_h * whole)) -ge $((85 * room_h)) ]; }; then
    new_w=$((now_w * whole)) new_h=$((now_h * whole))
  else
    fit_picture "$room_w" "$room_h" "$now_w" "$now_h"
    new_w=$pic_w new_h=$pic_h
  fi
}

# Asks the window manager to maximise the window, as its maximise button does.
maximise() {
  /usr/bin/python3 - "$window" <<'EOF'
import sys
from Xlib import X, display, protocol
d = display.Display()
w = d.create_resource_object("window", int(sys.argv[1]))
state = d.intern_atom("_NET_WM_STATE")
horz, vert = d.intern_atom("_NET_WM_STATE_MAXIMIZED_HORZ"), d.intern_atom("_NET_WM_STATE_MAXIMIZED_VERT")
d.screen().root.send_event(protocol.event.ClientMessage(window=w, client_type=state, data=(32, [1, horz, vert, 1, 0])),
                           event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
d.sync()
EOF
}

# Fullscreen in the save-as prompt: neither key ends the prompt, so the name typed after them
# is the one saved.
openbox --config-file /dev/null >/dev/null 2>&1 &
wm=$!
case="openbox"
for _ in $(seq 600); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || fail "openbox did not take over the screen"

# Framed, the window opens at the picture's size in the work area less the frame that openbox
# gives it (on 1366 x 768, 1188 x 743 rather than 1228 x 768 with its title bar off the screen).
case="at start, framed"
start
for _ in $(seq 600); do
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ,)
  [ -n "$extents" ] && break
  sleep 0.1
done
[ -n "$extents" ] || fail "openbox gave the window no frame"
read -r left right top bottom <<<"$extents"
read -r _ _ area_w area_h _ <<<"$(xprop -root _NET_WORKAREA | sed -n 's/.* = //p' | tr -d ,)"
expect_placement $((area_w - left - right)) $((area_h - top - bottom)) no
open_w=$pic_w open_h=$pic_h
wait_for_size "$open_w" "$open_h"
check_frame
check_clicks no
stop

# In the font view (F2) F9 and F10 switch 9-dot cells and the 4:3 aspect and the window follows
# the picture's size: after each of four switches its frame is still inside the work area, and
# after the four, back at its first size, its top left is where it was, give or take the frame.
case="framed, F9 and F10 in the font view"
start
wait_for_size "$open_w" "$open_h"
check_frame
first_x=$frame_x first_y=$frame_y
wait_for_cell 11 5 '#0000AA'  # the first frame
xdotool key F2
was_w=640 was_h=400
for toggle in "F9 720 400" "F10 720 540" "F9 640 480" "F10 640 400"; do
  read -r key shown_w shown_h <<<"$toggle"
  follow_size "$WIDTH" "$HEIGHT" "$was_w" "$was_h" "$shown_w" "$shown_h"
  case="framed, $key to $shown_w x $shown_h in the font view"
  xdotool key "$key"
  wait_for_size "$new_w" "$new_h"
  sleep 0.5  # the window manager's move after the change of size
  check_frame
  was_w=$shown_w was_h=$shown_h
done
[ "$WIDTH x $HEIGHT" = "$open_w x $open_h" ] || fail "the window is ${WIDTH}x$HEIGHT, not back at ${open_w}x$open_h"
dx=$((frame_x - first_x)) dy=$((frame_y - first_y))
[ "${dx#-}" -le $((left + right)) ] && [ "${dy#-}" -le $((top + bottom)) ] ||
  fail "the frame's top left moved from $first_x, $first_y to $frame_x, $frame_y"
stop

for key in alt+Return F11; do
  case="fullscreen by $key"
  start
  wait_for_size "$open_w" "$open_h"
  expect_placement "$open_w" "$open_h" no
  wait_for_cell 11 5 '#0000AA'  # the first frame
  xdotool mousemove --window "$window" "$(window_x 260)" "$(window_y 364)" click 1  # SAVE AS (33, 46)
  wait_for_cell 40 25 '#00AA00'  # the prompt's name field
  xdotool key "$key"
  wait_for_size "$screen_w" "$screen_h"
  xdotool type abc
  xdotool key Return
  for _ in $(seq 600); do [ -f abc.vgx ] && break; sleep 0.1; done
  [ -f abc.vgx ] || fail "the save-as prompt did not save abc.vgx: $key reached the program"
  check_clicks no
  xdotool key "$key"
  wait_for_size "$open_w" "$open_h"
  rm -f abc.vgx
  stop
done

# Maximised, the window is the screen less openbox's frame: the picture follows the same rule.
case="maximised"
start
wait_for_size "$open_w" "$open_h"
maximise
for _ in $(seq 600); do
  eval "$(xdotool getwindowgeometry --shell "$window")"
  { [ "$WIDTH" != "$open_w" ] || [ "$HEIGHT" != "$open_h" ]; } && break
  sleep 0.1
done
[ "$WIDTH" != "$open_w" ] || [ "$HEIGHT" != "$open_h" ] || fail "the window was not maximised"
sleep 0.5  # the window manager's last change of size
check_clicks no
stop
