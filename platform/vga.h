// The rules of the VGA colour text adapter that every display follows, in one place: the
// colours of an attribute byte and its blink, the pixels of a glyph in 8-dot and 9-dot cells,
// the BIOS scan codes of the extended keys, and how a pixel of 9-dot cells lies in the mouse's
// 640 x 400 space of 8-dot cells. Pure and header-only, so that the window modules, the
// terminal, the script and tui take the same rules without linking anything.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace platform::vga {

// ---- Colours ----

// The text palette, 0x00RRGGBB, colours 0..15.
inline constexpr uint32_t kPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Bit 7 of an attribute: a blinking cell while blinking is on (set_attribute_bit7), else a
// bright background.
constexpr bool bit7(uint8_t attribute) { return (attribute & 0x80) != 0; }

// Whether a cell of `attribute` blinks under the blink setting.
constexpr bool blinks(uint8_t attribute, bool blink_setting) { return blink_setting && bit7(attribute); }

// Whether any cell of the adapter's screen blinks.
inline bool any_blinks(const Adapter& adapter) {
  if (!adapter.blink) return false;
  const int cells = adapter.rows() * kColumns;
  for (int n = 0; n < cells; ++n)
    if (bit7(adapter.text[n * 2 + 1])) return true;
  return false;
}

// The two colours (0..15) a cell is drawn in. With blinking on, the background has only 8
// colours; in the off half of the blink period a blinking cell shows its background alone.
struct CellColours {
  int fg = 7;
  int bg = 0;
};
constexpr int foreground(uint8_t attribute) { return attribute & 0x0F; }
constexpr int background(uint8_t attribute, bool blink_setting) {
  return blink_setting ? (attribute >> 4) & 0x07 : attribute >> 4;
}
constexpr CellColours cell_colours(uint8_t attribute, bool blink_setting, bool blink_phase_on) {
  CellColours colours{foreground(attribute), background(attribute, blink_setting)};
  if (blinks(attribute, blink_setting) && !blink_phase_on) colours.fg = colours.bg;
  return colours;
}

// ---- Glyph pixels ----

// In 9-dot cells the ninth column repeats the eighth for codes C0h..DFh, so that the
// line-drawing characters join the next cell; for every other code it is background.
constexpr bool ninth_repeats_eighth(uint8_t code) { return code >= 0xC0 && code <= 0xDF; }

// Whether dot `dot` (0 the leftmost) of a glyph's row `bits` (bit 7 leftmost) is lit, for
// character `code` in cells `dots` wide: dots 0..7 are the row's bits, the ninth is the
// eighth again where the character joins.
constexpr bool dot_lit(uint8_t bits, int dot) { return (bits >> (7 - dot)) & 1; }
constexpr bool dot_lit(uint8_t code, uint8_t bits, int dot, int dots) {
  if (dot == 8) return dots == 9 && ninth_repeats_eighth(code) && dot_lit(bits, 7);
  return dot_lit(bits, dot);
}

// Whether pixel (x, y) of the adapter's picture in cells `dots` wide (8 or 9) shows its cell's
// glyph, drawn from font block 0.
inline bool pixel_lit(const Adapter& adapter, int x, int y, int dots = 8) {
  const int height = adapter.cell_height_px();
  const int cell = (y / height) * kColumns + x / dots;
  const uint8_t code = adapter.text[cell * 2];
  return dot_lit(code, adapter.font[0][code * kGlyphStride + y % height], x % dots, dots);
}

// ---- Scan codes ----

// The BIOS scan codes of the extended keys, which the keyboard buffer holds after a 0.
namespace scan {
inline constexpr uint8_t kF1 = 59;  // F1..F10 are 59..68
inline constexpr uint8_t kHome = 71;
inline constexpr uint8_t kUp = 72;
inline constexpr uint8_t kPageUp = 73;
inline constexpr uint8_t kLeft = 75;
inline constexpr uint8_t kRight = 77;
inline constexpr uint8_t kEnd = 79;
inline constexpr uint8_t kDown = 80;
inline constexpr uint8_t kPageDown = 81;
inline constexpr uint8_t kInsert = 82;
inline constexpr uint8_t kDelete = 83;
inline constexpr uint8_t kF11 = 133;
inline constexpr uint8_t kF12 = 134;
// Function key `n`, 1..12.
constexpr uint8_t function_key(int n) {
  return n <= 10 ? static_cast<uint8_t>(kF1 + n - 1) : static_cast<uint8_t>(kF11 + n - 11);
}
}  // namespace scan

// ---- The mouse over 9-dot cells ----

// The mouse's x (8 pixels a cell) of pixel `screen_x` of a picture in cells `dots` wide, and
// back: the cell is kept and its pixels are spread over the mouse's 8; the way back gives the
// first pixel that maps to it.
constexpr int mouse_x(int screen_x, int dots) { return screen_x / dots * 8 + screen_x % dots * 8 / dots; }
constexpr int screen_x(int mouse_x, int dots) { return mouse_x / 8 * dots + (mouse_x % 8 * dots + 7) / 8; }

}  // namespace platform::vga
