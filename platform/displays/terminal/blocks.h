// The adapter's picture drawn with block characters, for a terminal that cannot load a font
// (a terminal emulator): while a font of the program's own is in block 0, the text cells are
// shown as their pixels, never as the terminal's own characters in their place. Each terminal
// cell shows 2 x 2 pixels of the picture as a quadrant character in the two colours of the
// text cell they lie in (cells are 8 pixels wide and 8 or 16 high, so four pixels never span
// two cells).
//
// The picture is far larger than a terminal (320 x 200 terminal cells for 640 x 400 pixels),
// so it is shown in pages: the part of it that shows anything (the cells that are not blank
// on black), cut into pieces of the terminal's size less its last line, which says which page
// is shown. The wheel and Page Up and Page Down turn the pages, and a page that shows where the
// keys act (the text cursor, a cell the program asks to keep in sight) is turned to; the mouse
// lands on the pixel under it.
#pragma once

#include <cstdint>

#include "platform/displays/terminal/cells.h"
#include "platform/platform.h"

namespace platform::terminal {

// The quadrant character of four pixels: bit 0 the top left one, 1 the top right, 2 the
// bottom left, 3 the bottom right; 0 a blank, 15 a full block.
wchar_t quadrant(int bits);

// What one terminal cell shows: its character in its colours.
struct Block {
  wchar_t character = L' ';
  vga::CellColours colours;
};
// The 2 x 2 pixels of the picture from (x, y), both even, in the blink phase given.
Block block_at(const Adapter& adapter, int x, int y, bool blink_phase_on);

// A rectangle of the picture's pixels; width 0 when it holds none.
struct Area {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Area&) const = default;
};
// The smallest rectangle of whole cells around every cell that shows anything but black: a
// glyph with pixels in a colour other than its ground, or a ground other than black.
Area content(const Adapter& adapter);

// The pages of the picture shown in a terminal of `cols` x `lines`: `lines` - 1 lines of the
// picture and a line that names the page.
class BlockPages {
 public:
  // A new font is shown: nothing seen yet, the first page.
  void start();
  // The part that shows anything grows to take in what the adapter now shows (it never shrinks
  // while one font is shown, so that the pages stay where they are), and the pages take the
  // terminal's size.
  void update(const Adapter& adapter, int cols, int lines);
  int count() const;
  int page() const { return page_; }  // 0-based
  // Turns `steps` pages on (negative: back), staying within the first and the last.
  void turn(int steps);
  // Turns to the page that shows pixel (x, y) of the picture, unless the page shown does; a
  // pixel outside the part that shows anything, to the page nearest it.
  void show(int x, int y);
  // The pixel shown in the top left terminal cell.
  int left() const;
  int top() const;
  // The pixel under terminal cell (col, row), 1-based, clipped into the mouse's pixel space;
  // the page's line counts as the last line of the picture.
  Pixel pointer(int col, int row) const;

 private:
  int across() const;
  Area area_;
  int width_ = 2, height_ = 2;  // pixels a page shows
  int page_ = 0;
};

}  // namespace platform::terminal
