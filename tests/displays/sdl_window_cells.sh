#!/usr/bin/env bash
# The SDL2 window with 9-dot cells and at 4:3, on a 1920 x 1200 virtual screen: --aspect and
# --dots (and MIRTAVON_ASPECT, MIRTAVON_DOTS) give a window of 640 x 480, 720 x 540 or 720 x
# 400 at 1x, opened at the picture's size in the screen unless --scale chooses: the largest
# whole scale of its shown size that fits where that fills 85 % of the width or the height,
# else the sharp fit; resized, the picture follows the same rule, or is fitted with --fit. In
# each, clicks on either side of the corner between two cells of the edit grid (on a 9-dot
# cell's ninth column, on the last window line of a stretched scan line) set the pixels of
# those two cells and no other: the mouse lands on the cell drawn under it.
# Usage: sdl_window_cells.sh MIRTAVON_BINARY   (exit 77: a tool it needs is missing)
set -u
binary=$(realpath "$1")
support=$(realpath "$(dirname "$0")/../support")

for tool in xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

if [ -z "${MIRTAVON_ON_XVFB:-}" ]; then
  MIRTAVON_ON_XVFB=1 xvfb-run -a -s "-noreset -screen 0 1920x1200x24" bash "$0" "$binary" || exit 1
  echo "sdl window cells: all checks passed"
  exit 0
fi

work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"

fail() {
  echo "FAIL, $case: $*"
  echo "--- stderr of the program:"
  cat stderr.txt 2>/dev/null
  exit 1
}

source "$support/window.sh"

# The picture in a window of `w` x `h` for cells `dots` wide, at 4:3 when `aspect` is yes:
# `pic_w` x `pic_h` at (`off_x`, `off_y`), `screen_w` the renderer's width.
expect_placement() {
  local w=$1 h=$2 fit=$3 shown_w shown_h scale
  screen_w=$((80 * dots)) shown_w=$((80 * dots)) shown_h=400
  [ "$aspect" = yes ] && shown_h=$((shown_w * 3 / 4))
  scale=$((w / shown_w < h / shown_h ? w / shown_w : h / shown_h))
  if [ "$scale" -ge 1 ] && [ "$fit" = no ] && { [ $((100 * shown_w * scale)) -ge $((85 * w)) ] ||
                                                 [ $((100 * shown_h * scale)) -ge $((85 * h)) ]; }; then
    pic_w=$((shown_w * scale)) pic_h=$((shown_h * scale))
  else
    # Of the full height and the full width, each with the other side rounded down, the
    # larger that fits.
    local hw=$((h * shown_w / shown_h)) wh=$((w * shown_h / shown_w))
    pic_w=$hw pic_h=$h
    [ "$hw" -gt "$w" ] && pic_w=$w pic_h=$wh
    if [ "$wh" -le "$h" ] && [ $((w + wh)) -gt $((pic_w + pic_h)) ]; then pic_w=$w pic_h=$wh; fi
  fi
  off_x=$(((w - pic_w) / 2)) off_y=$(((h - pic_h) / 2))
}

# The first window pixel whose centre lies on screen pixel x (or line y), x, y >= 1.
first_x() { echo $((off_x + (2 * $1 * pic_w + screen_w - 1) / (2 * screen_w))); }
first_y() { echo $((off_y + (2 * $1 * pic_h + 400 - 1) / 800)); }

# The colour of the middle of text cell (col, row), "#RRGGBB".
cell_colour() {
  import -window "$window" -crop "1x1+$(first_x $((($1 - 1) * dots + dots / 2)))+$(first_y $((($2 - 1) * 8 + 4)))" \
    -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}'
}

wait_for_cell() {
  for _ in $(seq 300); do
    [ "$(cell_colour "$1" "$2")" = "$3" ] && return 0
    sleep 0.2
  done
  fail "cell ($1, $2) is $(cell_colour "$1" "$2"), not $3"
}

# Clicks the last window pixel of grid cell (11, 5), its last column (the ninth in 9-dot
# cells) on its last line, and the first of (12, 6); those two cells show set pixels, their
# neighbours (12, 5) and (11, 6) do not.
check_clicks() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  expect_placement "$WIDTH" "$HEIGHT" "$1"
  wait_for_cell 11 5 '#0000AA'
  local x12 y6
  x12=$(first_x $((11 * dots))) y6=$(first_y 40)
  xdotool mousemove --window "$window" $((x12 - 1)) $((y6 - 1)) click 1
  xdotool mousemove --window "$window" "$x12" "$y6" click 1
  xdotool mousemove --window "$window" $((WIDTH - 1)) $((HEIGHT - 1))  # off the grid
  wait_for_cell 11 5 '#FFFFFF'
  wait_for_cell 12 6 '#FFFFFF'
  wait_for_cell 12 5 '#0000AA'
  wait_for_cell 11 6 '#0000AA'
}

# Arguments | environment | dots aspect | the window's size
for setting in "--aspect --scale 1||8 yes|640x480" "--aspect --dots 9 --scale 1||9 yes|720x540" \
               "--aspect||8 yes|1600x1200" "|MIRTAVON_ASPECT=1 MIRTAVON_DOTS=9|9 yes|1440x1080" \
               "--dots 9||9 no|1920x1066" "--dots 8 --aspect|MIRTAVON_DOTS=9|8 yes|1600x1200" \
               "--aspect --scale 2||8 yes|1280x960"; do
  IFS='|' read -r args env shown size <<<"$setting"
  read -r dots aspect <<<"$shown"
  case="$args $env"
  start $args
  wait_for_size "${size%x*}" "${size#*x}"
  check_clicks no
  stop
done

for setting in "--aspect --dots 9|no" "--aspect --fit|yes"; do
  args=${setting%|*} fit=${setting#*|}
  env="" dots=8 aspect=yes
  [[ $args == *"--dots 9"* ]] && dots=9
  case="$args, resized to 1000x700"
  start $args
  xdotool windowsize "$window" 1000 700
  wait_for_size 1000 700
  check_clicks "$fit"
  stop
done
