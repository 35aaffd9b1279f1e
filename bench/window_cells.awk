# The window positions of the centres of text cells, for the picture as the program places it
# in a window of w x h pixels (platform/displays/host_window.h, place_screen): at the largest
# whole scale of its 640 x 400 pixels where that fills at least 85% of the window's width or
# height, else at the largest size of that aspect that fits; centred either way. So a script
# presses where the window really shows a cell, at whatever size it opened.
# Usage: awk -v w=WIDTH -v h=HEIGHT -f window_cells.awk   reading "COL ROW" lines (1-based
# cells of 8 x 8 pixels, 80 x 50 of them), writing "X Y" lines.
BEGIN {
  whole = int(w / 640); if (int(h / 400) < whole) whole = int(h / 400)
  if (whole >= 1 && (640 * whole * 100 >= 85 * w || 400 * whole * 100 >= 85 * h)) {
    pw = 640 * whole; ph = 400 * whole
  } else if (w * 400 <= h * 640) {
    pw = w; ph = int(w * 400 / 640)
  } else {
    ph = h; pw = int(h * 640 / 400)
  }
  ox = int((w - pw) / 2); oy = int((h - ph) / 2)
}
NF >= 2 { printf "%d %d\n", ox + (($1 - 1) * 8 + 4) * pw / 640, oy + (($2 - 1) * 8 + 4) * ph / 400 }
