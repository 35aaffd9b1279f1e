/*
 * Independent, stateless conversions from cell codes, colours and mouse cells to what the terminal
 * or the pixel space uses.
 */
#include "platform/displays/terminal/cells.h"

#include "platform/cp437.h"
#include "platform/input.h"

namespace platform::terminal {

wchar_t cell_character(uint8_t code) {
  return code == 0 ? L' ' : static_cast<wchar_t>(cp437_to_unicode(code));
}

Palette choose_palette(bool has_colours, int colours, bool can_change, bool rgb, int pairs) {
  if (!has_colours || colours < 8 || pairs < 64) return Palette::mono;
  // All 16 x 16 colour combinations take 256 pairs; exactly 256 still falls through to ansi8.
  if (pairs > 256) {
    if (rgb && colours >= 0x1000000) return Palette::direct;
    if (can_change && colours >= 32) return Palette::redefine;
    if (colours >= 16) return Palette::ansi16;
  }
  return Palette::ansi8;
}

int ansi_colour(int vga) {
  // VGA: black, blue, green, cyan, red, magenta, brown, light grey, and the bright ones.
  static const int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  // Bit 3, brightness, passes unchanged: 9 gives kAnsi[1] + 8 = 12. Higher bits are dropped.
  return kAnsi[vga & 7] + (vga & 8);
}

// With 16-pixel cells, column 80, row 1 gives x 636, y 8 before clipping.
Pixel pointer_pixel(int col, int row, int cell_height_px) {
  return Pixel{clip_x((col - 1) * 8 + 4), clip_y((row - 1) * cell_height_px + cell_height_px / 2)};
}

}  // namespace platform::terminal
