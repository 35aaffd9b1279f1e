// Turns the adapter into the picture a VGA would show: 640 x 400 pixels in 8-dot cells, or
// 720 x 400 in 9-dot cells, 8 rows a cell in the 80x50 mode and 16 in text mode 3, the VGA
// 16-colour palette, blinking cells and the hardware cursor. The SDL2 window and PNG
// screenshots both use it; the window also stretches it to 4:3 (stretch_into).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace platform {

// True in the half of the blink period in which blinking text and the cursor are drawn.
bool cursor_phase_on(uint64_t time_ms);
bool blink_phase_on(uint64_t time_ms);
// Milliseconds from `time_ms` until cursor_phase_on() or blink_phase_on() next turns (at least 1).
uint64_t ms_to_cursor_phase_change(uint64_t time_ms);
uint64_t ms_to_blink_phase_change(uint64_t time_ms);

// The widest cells drawn, and the picture's width for cells `dots` pixels wide (8 or 9).
inline constexpr int kMostCellDots = 9;
constexpr int picture_width_px(int dots) { return kColumns * dots; }

// Writes picture_width_px(dots) x 400 pixels (0x00RRGGBB, row by row) for the adapter at
// `time_ms` on its clock. In 9-dot cells the ninth column repeats the eighth for codes
// C0h..DFh (the line-drawing characters join up) and is background for every other code.
void render(const Adapter& adapter, uint64_t time_ms, uint32_t* pixels, int dots = 8);

// Where the hardware cursor is drawn: a cell and its scan lines, in the cell's foreground,
// across the whole width of the cell.
struct CursorMark {
  int col = 0, row = 0;     // 0-based cell
  int first = 0, last = 0;  // scan lines drawn, first <= last
  bool operator==(const CursorMark&) const = default;
};

// The cursor as drawn at `time_ms`; nothing while it is hidden, off screen, in its off phase,
// or its first scan line is below its last.
std::optional<CursorMark> cursor_mark(const Adapter& adapter, uint64_t time_ms);

// A rectangle of screen pixels.
struct PixelRect {
  int x_px = 0, y_px = 0;
  int width_px = 0, height_px = 0;
  bool operator==(const PixelRect&) const = default;
};

// Keeps the adapter's picture and brings it up to date by drawing anew only the cells that
// show something else than at the last update: a changed character or attribute, a glyph of
// font block 0 that changed, a blinking cell whose phase or blink setting changed, the cells
// the cursor leaves and reaches, and every cell after a change of mode or of the cells' width.
class Renderer {
 public:
  Renderer();

  // Brings pixels() to exactly what render(adapter, time_ms, ..., dots) writes and returns
  // the rectangles that hold every pixel that may have changed: whole cells, few and small,
  // in no particular order, none overlapping. Empty when nothing changed.
  const std::vector<PixelRect>& update(const Adapter& adapter, uint64_t time_ms, int dots = 8);
  // width_px() x 400 pixels, 0x00RRGGBB, row by row.
  const uint32_t* pixels() const { return pixels_.get(); }
  // The width of the picture of the last update: 640, or 720 in 9-dot cells.
  int width_px() const { return picture_width_px(dots_); }

  // Past this many rectangles, update() returns the one rectangle around them all.
  static constexpr int kMostRects = 64;

 private:
  void collect_rects(int rows, int cell_height);

  std::unique_ptr<uint32_t[]> pixels_;  // left unset until the first update draws every cell
  std::vector<PixelRect> rects_;
  // What the picture shows.
  bool have_frame_ = false;
  uint8_t text_[kTextBytes]{};
  uint8_t font_[256 * kGlyphStride]{};
  Mode mode_ = Mode::text3;
  int dots_ = 8;
  bool blink_ = false;
  bool blink_on_ = false;
  std::optional<CursorMark> cursor_;
  // Scratch of one update: the cells to draw, row by row, and the rows that hold any. A cell's
  // flag holds only while its row's flag is set.
  bool dirty_[kTextBytes / 2]{};
  bool row_dirty_[kTextBytes / 2 / kColumns]{};
};

// A 32-bit image to draw into: `pitch_px` pixels from one row to the next.
struct PixelTarget {
  uint32_t* pixels = nullptr;
  int width_px = 0, height_px = 0;
  int pitch_px = 0;
};

// Copies `box` of the `screen_width_px` x 400 `screen` into `target`, each screen pixel a
// square of `scale` x `scale` target pixels, the screen's top left pixel at (offset_x,
// offset_y) of the target; what falls outside the target is left out.
void scale_into(const uint32_t* screen, const PixelRect& box, int scale, PixelTarget target, int offset_x,
                int offset_y, int screen_width_px = kScreenWidthPx);

// How `source_px` pixels along one axis are drawn over `target_px`: as if scaled up by whole
// pixels and then smoothly to the final size, each target pixel the average of the source it
// covers. Enlarged, each edge between two source pixels is blended over one target pixel at
// most and the glyphs' pixels stay sharp; at a whole scale no pixel is blended.
struct AxisStretch {
  int source_px = 0;
  std::vector<int> from;         // each target pixel's first source pixel
  std::vector<uint16_t> weight;  // and the share of the source pixel after it, in 256ths

  // The target pixels whose colour depends on source pixels first..first+count-1, as [begin, end).
  std::pair<int, int> reach(int first, int count) const;
};
AxisStretch stretch_axis(int source_px, int target_px);

// The target pixels (from the picture's top left) whose colour depends on `box` of the source.
PixelRect stretched_box(const AxisStretch& across, const AxisStretch& down, const PixelRect& box);

// Draws the target pixels `box` of the stretched picture (in the picture's own pixels, which
// `across` and `down` give the size of) from the `screen_width_px` wide `screen`, the
// picture's top left pixel at (offset_x, offset_y) of the target; what falls outside the
// target is left out.
void stretch_into(const uint32_t* screen, int screen_width_px, const AxisStretch& across,
                  const AxisStretch& down, const PixelRect& box, PixelTarget target, int offset_x,
                  int offset_y);

// Writes pixels (0x00RRGGBB) as an RGB PNG file. False when the file cannot be written.
bool write_png(const char* path, const uint32_t* pixels, int width, int height);

}  // namespace platform
