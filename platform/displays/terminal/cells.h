// How a text cell of the adapter looks in a terminal: its character, the terminal colours
// that show its two colours (vga.h), and where a terminal cell lies in the mouse's 640 x 400
// pixel space. Pure, so that the terminal display only has to draw.
#pragma once

#include <cstdint>

#include "platform/vga.h"

namespace platform::terminal {

// The wide character that shows `code`: its code page 437 character, 0 as a blank.
wchar_t cell_character(uint8_t code);

// The colours a terminal has and how the 16 VGA colours are shown with them.
enum class Palette {
  direct,    // 24-bit colour: the exact VGA colours
  redefine,  // colours 16..31 redefined as the exact VGA colours
  ansi16,    // the nearest of the terminal's 16 colours
  ansi8,     // the nearest of 8, bright foregrounds bold, bright backgrounds blinking
  mono,      // no colour
};
Palette choose_palette(bool has_colours, int colours, bool can_change, bool rgb, int pairs);

// The terminal's 16 colours, in their order (black, red, green, yellow, blue, magenta, cyan,
// white, then the bright ones), are the VGA colours in another order; this is the index that
// shows VGA colour `vga`.
int ansi_colour(int vga);

// The pointer at the centre of terminal cell (col, row), 1-based, on a screen whose cells are
// `cell_height_px` pixels high, clipped into the 640 x 400 space.
struct Pixel {
  int x = 0;
  int y = 0;
};
Pixel pointer_pixel(int col, int row, int cell_height_px);

}  // namespace platform::terminal
