/*
 * Turns the adapter's text picture into quadrant characters and keeps track of which page of it a
 * small terminal shows. content finds the rectangle in use, BlockPages::update merges it into
 * area_ and sets the page size, and the other methods derive page counts and positions from these.
 * Pages are numbered row by row across area_, so start and then update must run before the
 * positions mean anything for a new font.
 */
#include "platform/displays/terminal/blocks.h"

#include <algorithm>

#include "platform/input.h"

namespace platform::terminal {

namespace {

int cellheight(const Adapter& adapter) { return adapter.cell_height_px(); }

bool glyphhaspixels(const Adapter& adapter, uint8_t code) {
  for (int y = 0; y < cellheight(adapter); ++y)
    if (adapter.font[0][code * kGlyphStride + y] != 0) return true;
  return false;
}

// Rounds up for a >= 0 and b > 0: 400 pixels in pages of 48 give 447 / 48 = 9 pages, the last one
// partly filled.
int ceildiv(int a, int b) { return (a + b - 1) / b; }

}  // namespace

wchar_t quadrant(int bits) {
  static const wchar_t kQuadrants[16] = {L' ',      L'\u2598', L'\u259D', L'\u2580', L'\u2596', L'\u258C',
                                         L'\u259E', L'\u259B', L'\u2597', L'\u259A', L'\u2590', L'\u259C',
                                         L'\u2584', L'\u2599', L'\u259F', L'\u2588'};
  return kQuadrants[bits & 15];
}

Block block_at(const Adapter& adapter, int x, int y, bool blink_phase_on) {
  // Text cells are two bytes, the character and then its attribute, hence cell * 2 + 1 for the
  // colours.
  const int cell = (y / cellheight(adapter)) * kColumns + x / 8;
  Block block;
  block.colours = vga::cell_colours(adapter.text[cell * 2 + 1], adapter.blink, blink_phase_on);
  auto lit = [&](int px, int py) { return static_cast<int>(vga::pixel_lit(adapter, px, py)); };
  // With only the top left and bottom right pixels lit, bits is 1 | 8 = 9, which picks the
  // diagonal character U+259A.
  const int bits = lit(x, y) | lit(x + 1, y) << 1 | lit(x, y + 1) << 2 | lit(x + 1, y + 1) << 3;
  block.character = quadrant(bits);
  return block;
}

Area content(const Adapter& adapter) {
  const int height = cellheight(adapter);
  // The bounds start inside out, so the first cell found sets all four; right still at -1
  // afterwards means that nothing shows.
  int left = kColumns, right = -1, top = adapter.rows(), bottom = -1;
  for (int row = 0; row < adapter.rows(); ++row)
    for (int col = 0; col < kColumns; ++col) {
      const int offset = (row * kColumns + col) * 2;
      // The blink phase is fixed, so the area does not change as the picture blinks.
      const vga::CellColours colours = vga::cell_colours(adapter.text[offset + 1], adapter.blink, true);
      const bool glyph = colours.fg != colours.bg && glyphhaspixels(adapter, adapter.text[offset]);
      if (!glyph && colours.bg == 0) continue;
      left = std::min(left, col), right = std::max(right, col);
      top = std::min(top, row), bottom = std::max(bottom, row);
    }
  if (right < 0) return {};
  return {left * 8, top * height, (right - left + 1) * 8, (bottom - top + 1) * height};
}

void BlockPages::start() {
  area_ = {};
  page_ = 0;
}

void BlockPages::update(const Adapter& adapter, int cols, int lines) {
  const Area now = content(adapter);
  // Width 0 marks an area with nothing seen yet: it is replaced, not merged, or the rectangle
  // would stretch to the origin.
  if (area_.width == 0) {
    area_ = now;
  } else if (now.width != 0) {
    const int x2 = std::max(area_.x + area_.width, now.x + now.width);
    const int y2 = std::max(area_.y + area_.height, now.y + now.height);
    area_.x = std::min(area_.x, now.x);
    area_.y = std::min(area_.y, now.y);
    area_.width = x2 - area_.x;
    area_.height = y2 - area_.y;
  }
  // A terminal of 80 x 25 shows 160 x 48 pixels a page; the lower limits keep the divisors above
  // zero.
  width_ = 2 * std::max(cols, 1);
  height_ = 2 * std::max(lines - 1, 1);
  // The page count may have dropped with a larger terminal, so the page is brought back into
  // range.
  page_ = std::clamp(page_, 0, count() - 1);
}

int BlockPages::across() const { return std::max(ceildiv(area_.width, width_), 1); }

int BlockPages::count() const { return across() * std::max(ceildiv(area_.height, height_), 1); }

void BlockPages::turn(int steps) { page_ = std::clamp(page_ + steps, 0, count() - 1); }

void BlockPages::show(int x, int y) {
  if (x >= left() && x < left() + width_ && y >= top() && y < top() + height_) return;
  const int down = count() / across();
  const int col = std::clamp((x - area_.x) / width_, 0, across() - 1);
  const int row = std::clamp((y - area_.y) / height_, 0, down - 1);
  // With area_ 640 x 400 at the origin and pages of 160 x 48, pixel (500, 100) is in column 3, row
  // 2: page 2 * 4 + 3 = 11.
  page_ = row * across() + col;
}

int BlockPages::left() const { return area_.x + (page_ % across()) * width_; }

int BlockPages::top() const { return area_.y + (page_ / across()) * height_; }

Pixel BlockPages::pointer(int col, int row) const {
  // height_ / 2 is the number of picture lines, so a click on the line below them counts as one on
  // the last.
  row = std::min(row, height_ / 2);
  return Pixel{clip_x(left() + (col - 1) * 2), clip_y(top() + (row - 1) * 2)};
}

}  // namespace platform::terminal
