// The adapter as pixels. Each cell is 8 pixels wide, so that 80 columns make 640 pixels, or 9
// as on a VGA (720 pixels), and cell_height_px() scan lines high, drawn from font block 0,
// which keeps 32 bytes a glyph. Colours come from the attribute byte through the 16-colour
// palette; bit 7 is a bright background or blink. Timing follows a VGA at 70 frames a
// second: the cursor turns over every 16 frames, blinking text every 32.
#include "platform/displays/renderer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/codecs/pngimage.h"
#include "platform/vga.h"

namespace platform {

namespace {

constexpr uint64_t kFramesPerSecond = 70;
constexpr uint64_t kCursorFrames = 16;
constexpr uint64_t kBlinkFrames = 32;

uint64_t frame_at(uint64_t time_ms) { return time_ms * kFramesPerSecond / 1000; }

struct Colours {
  uint32_t fore;
  uint32_t back;
};

// The colours of every attribute byte, for each blink setting and blink phase: the two
// colours of an attribute depend on nothing else.
struct ColourTables {
  Colours colours[2][2][256];  // [blink setting][blink phase on][attribute]
  ColourTables() {
    for (int blink = 0; blink < 2; ++blink)
      for (int blink_on = 0; blink_on < 2; ++blink_on)
        for (int attribute = 0; attribute < 256; ++attribute) {
          const vga::CellColours cell = vga::cell_colours(attribute, blink, blink_on);
          colours[blink][blink_on][attribute] = {vga::kPalette[cell.fg], vga::kPalette[cell.bg]};
        }
  }
};
const ColourTables colour_tables;

const Colours* colours_of(const Adapter& adapter, bool blink_on) {
  return colour_tables.colours[adapter.blink ? 1 : 0][blink_on ? 1 : 0];
}

// The pixel masks of every row byte: all ones where the glyph has a pixel.
struct RowMasks {
  alignas(32) uint32_t mask[256][8];
  RowMasks() {
    for (int bits = 0; bits < 256; ++bits)
      for (int x = 0; x < 8; ++x)
        mask[bits][x] = vga::dot_lit(static_cast<uint8_t>(bits), x) ? 0xFFFFFFFFu : 0;
  }
};
const RowMasks row_masks;

// One cell: `height` scan lines of its glyph, each 8 pixels picked from the two colours by
// the row byte's mask, and in 9-dot cells a ninth: the eighth again where the glyph joins
// the next cell, else background. The 8 dots are one blend of 8 lanes a line, which the
// compiler turns into vector instructions for 8-dot cells; 9-dot cells, whose lines do not
// start on a boundary of 8 lanes, are drawn faster as they come out than through a copy.
template <int Dots>
inline void draw_cell(const uint8_t* glyph, Colours c, int height, bool joins, uint32_t* __restrict out) {
  constexpr int kPitch = picture_width_px(Dots);
  const uint32_t back = c.back, diff = c.fore ^ c.back;
  const uint32_t ninth = joins ? diff : 0;  // the eighth dot's colour difference, or none
  for (int line = 0; line < height; ++line, out += kPitch) {
    const uint32_t* __restrict mask = row_masks.mask[glyph[line]];
    for (int x = 0; x < 8; ++x) out[x] = back ^ (diff & mask[x]);
    if constexpr (Dots == 9) out[8] = back ^ (ninth & mask[7]);
  }
}

// The cells whose flag is set, in the rows whose flag is set (every cell when `dirty` is null).
template <int Dots>
void draw_cells(const Adapter& adapter, const Colours colours[256], const bool* dirty, const bool* row_dirty,
                uint32_t* pixels) {
  constexpr int kPitch = picture_width_px(Dots);
  const int rows = adapter.rows();
  const int cell_height = adapter.cell_height_px();
  const uint8_t* font = adapter.font[0];
  for (int row = 0; row < rows; ++row) {
    if (row_dirty && !row_dirty[row]) continue;
    const uint8_t* cells = adapter.text + row * kColumns * 2;
    uint32_t* top = pixels + row * cell_height * kPitch;
    for (int col = 0; col < kColumns; ++col) {
      if (dirty && !dirty[row * kColumns + col]) continue;
      const uint8_t code = cells[col * 2];
      draw_cell<Dots>(font + code * kGlyphStride, colours[cells[col * 2 + 1]], cell_height,
                      vga::ninth_repeats_eighth(code), top + col * Dots);
    }
  }
}

void draw_cells(const Adapter& adapter, const Colours colours[256], const bool* dirty, const bool* row_dirty,
                uint32_t* pixels, int dots) {
  if (dots == 9)
    draw_cells<9>(adapter, colours, dirty, row_dirty, pixels);
  else
    draw_cells<8>(adapter, colours, dirty, row_dirty, pixels);
}

// Whether two rows of text differ. Every byte is compared, with no early exit: the 160 bytes
// of a row take the compiler's vector code ten steps, less than a call of memcmp costs.
bool rows_differ(const uint8_t* a, const uint8_t* b) {
  uint8_t diff[16] = {};
  for (int at = 0; at < kColumns * 2; at += 16)
    for (int k = 0; k < 16; ++k) diff[k] |= a[at + k] ^ b[at + k];
  uint64_t half[2];
  std::memcpy(half, diff, sizeof diff);
  return (half[0] | half[1]) != 0;
}

}  // namespace

bool cursor_phase_on(uint64_t time_ms) { return (frame_at(time_ms) / kCursorFrames) % 2 == 0; }
bool blink_phase_on(uint64_t time_ms) { return (frame_at(time_ms) / kBlinkFrames) % 2 == 0; }

namespace {

// The first millisecond of the next phase of `phase_frames` frames: the first at which
// frame_at() reaches the phase's first frame.
uint64_t ms_to_phase_change(uint64_t time_ms, uint64_t phase_frames) {
  uint64_t next_frame = (frame_at(time_ms) / phase_frames + 1) * phase_frames;
  uint64_t next_ms = (next_frame * 1000 + kFramesPerSecond - 1) / kFramesPerSecond;
  return next_ms - time_ms;
}

}  // namespace

uint64_t ms_to_cursor_phase_change(uint64_t time_ms) { return ms_to_phase_change(time_ms, kCursorFrames); }
uint64_t ms_to_blink_phase_change(uint64_t time_ms) { return ms_to_phase_change(time_ms, kBlinkFrames); }

// As on a VGA, a first line below the last shows nothing.
std::optional<CursorMark> cursor_mark(const Adapter& adapter, uint64_t time_ms) {
  if (!adapter.cursor_visible() || !cursor_phase_on(time_ms)) return std::nullopt;
  CursorMark mark;
  mark.col = adapter.cursor_col - 1;
  mark.row = adapter.cursor_row - 1;
  if (mark.col < 0 || mark.col >= kColumns || mark.row < 0 || mark.row >= adapter.rows()) return std::nullopt;
  mark.first = (adapter.cursor_shape >> 8) & 0x1F;
  mark.last = std::min(adapter.cursor_shape & 0x1F, adapter.cell_height_px() - 1);
  if (mark.first > mark.last) return std::nullopt;
  return mark;
}

namespace {

void draw_cursor(const Adapter& adapter, const CursorMark& mark, uint32_t* pixels, int dots) {
  const uint32_t fore =
      vga::kPalette[vga::foreground(adapter.text[(mark.row * kColumns + mark.col) * 2 + 1])];
  const int cell_height = adapter.cell_height_px();
  for (int line = mark.first; line <= mark.last; ++line) {
    uint32_t* out = pixels + (mark.row * cell_height + line) * picture_width_px(dots) + mark.col * dots;
    std::fill(out, out + dots, fore);
  }
}

int valid_dots(int dots) { return dots == 9 ? 9 : 8; }

}  // namespace

void render(const Adapter& adapter, uint64_t time_ms, uint32_t* pixels, int dots) {
  dots = valid_dots(dots);
  draw_cells(adapter, colours_of(adapter, blink_phase_on(time_ms)), nullptr, nullptr, pixels, dots);
  if (auto mark = cursor_mark(adapter, time_ms)) draw_cursor(adapter, *mark, pixels, dots);
}

Renderer::Renderer() : pixels_(new uint32_t[picture_width_px(kMostCellDots) * kScreenHeightPx]) {
  rects_.reserve(kTextBytes / 4);  // the most runs a screen can hold: every other cell
}

const std::vector<PixelRect>& Renderer::update(const Adapter& adapter, uint64_t time_ms, int dots) {
  rects_.clear();
  dots = valid_dots(dots);
  const bool redraw_all = !have_frame_ || adapter.mode != mode_ || dots != dots_;
  dots_ = dots;
  const int rows = adapter.rows();
  const int cell_height = adapter.cell_height_px();
  const bool blink_on = blink_phase_on(time_ms);
  const std::optional<CursorMark> cursor = cursor_mark(adapter, time_ms);

  if (redraw_all) {
    std::fill(std::begin(dirty_), std::end(dirty_), true);
    std::fill(std::begin(row_dirty_), std::end(row_dirty_), true);
  } else {
    // The glyphs whose shown scan lines changed.
    bool glyph_changed[256] = {};
    bool any_glyph_changed = false;
    if (std::memcmp(adapter.font[0], font_, sizeof font_) != 0) {
      for (int code = 0; code < 256; ++code) {
        const int at = code * kGlyphStride;
        glyph_changed[code] = std::memcmp(adapter.font[0] + at, font_ + at, cell_height) != 0;
        any_glyph_changed |= glyph_changed[code];
      }
      std::memcpy(font_, adapter.font[0], sizeof font_);
    }
    // Cells with attribute bit 7 change with the blink setting, and with the phase while it blinks.
    const bool blinking_changed = adapter.blink != blink_ || (adapter.blink && blink_on != blink_on_);
    const bool cells_alike = !any_glyph_changed && !blinking_changed;
    // Most updates (a frame that confirms the one before it, a wake-up) find nothing new: one
    // compare of the shown text tells.
    const bool same_screen = std::memcmp(adapter.text, text_, rows * kColumns * 2) == 0;
    if (same_screen && cells_alike && cursor == cursor_) {
      blink_on_ = blink_on;
      return rects_;
    }
    for (int row = 0; row < rows; ++row) {
      const uint8_t* now = adapter.text + row * kColumns * 2;
      uint8_t* was = text_ + row * kColumns * 2;
      bool* dirty = dirty_ + row * kColumns;
      const bool same_text = same_screen || !rows_differ(now, was);
      row_dirty_[row] = false;
      if (same_text && cells_alike) continue;
      if (cells_alike) {
        // Only the text of this row changed: a cell is drawn when either of its bytes did.
        for (int col = 0; col < kColumns; ++col)
          dirty[col] = (now[col * 2] ^ was[col * 2]) | (now[col * 2 + 1] ^ was[col * 2 + 1]);
        row_dirty_[row] = true;
      } else {
        for (int col = 0; col < kColumns; ++col) {
          const uint8_t code = now[col * 2], attribute = now[col * 2 + 1];
          dirty[col] = code != was[col * 2] || attribute != was[col * 2 + 1] || glyph_changed[code] ||
                       (blinking_changed && vga::bit7(attribute));
          row_dirty_[row] |= dirty[col];
        }
      }
      if (!same_text) std::memcpy(was, now, kColumns * 2);
    }
    if (cursor != cursor_) {
      for (const auto& mark : {cursor_, cursor}) {
        if (!mark) continue;
        if (!row_dirty_[mark->row])
          std::fill(dirty_ + mark->row * kColumns, dirty_ + (mark->row + 1) * kColumns, false);
        row_dirty_[mark->row] = true;
        dirty_[mark->row * kColumns + mark->col] = true;
      }
    }
  }

  if (std::find(row_dirty_, row_dirty_ + rows, true) != row_dirty_ + rows) {
    draw_cells(adapter, colours_of(adapter, blink_on), dirty_, row_dirty_, pixels_.get(), dots);
    if (cursor && row_dirty_[cursor->row] && dirty_[cursor->row * kColumns + cursor->col])
      draw_cursor(adapter, *cursor, pixels_.get(), dots);
  }

  if (redraw_all) {
    std::memcpy(text_, adapter.text, kTextBytes);
    std::memcpy(font_, adapter.font[0], sizeof font_);
  }
  have_frame_ = true;
  mode_ = adapter.mode;
  blink_ = adapter.blink;
  blink_on_ = blink_on;
  cursor_ = cursor;
  collect_rects(rows, cell_height);
  return rects_;
}

// Each run of dirty cells in a row is a rectangle one cell high; a run over the same columns
// as a rectangle that ends on the row above extends that one downwards, so that a block of
// changed cells (or the whole screen) is one rectangle.
void Renderer::collect_rects(int rows, int cell_height) {
  std::array<int, kColumns / 2> above{}, here{};  // the rectangles ending on each row
  int above_count = 0;
  for (int row = 0; row < rows; ++row) {
    const bool* dirty = dirty_ + row * kColumns;
    int here_count = 0;
    if (!row_dirty_[row]) {
      above_count = 0;
      continue;
    }
    for (int col = 0; col < kColumns;) {
      if (!dirty[col]) {
        ++col;
        continue;
      }
      int first = col;
      while (col < kColumns && dirty[col]) ++col;
      PixelRect run{first * dots_, row * cell_height, (col - first) * dots_, cell_height};
      int extended = -1;
      for (int n = 0; n < above_count && extended < 0; ++n) {
        PixelRect& box = rects_[above[n]];
        if (box.x_px == run.x_px && box.width_px == run.width_px) {
          box.height_px += cell_height;
          extended = above[n];
        }
      }
      if (extended < 0) {
        extended = static_cast<int>(rects_.size());
        rects_.push_back(run);
      }
      here[here_count++] = extended;
    }
    above = here;
    above_count = here_count;
  }
  if (static_cast<int>(rects_.size()) <= kMostRects) return;
  PixelRect all = rects_[0];
  for (const PixelRect& box : rects_) {
    int right = std::max(all.x_px + all.width_px, box.x_px + box.width_px);
    int bottom = std::max(all.y_px + all.height_px, box.y_px + box.height_px);
    all.x_px = std::min(all.x_px, box.x_px);
    all.y_px = std::min(all.y_px, box.y_px);
    all.width_px = right - all.x_px;
    all.height_px = bottom - all.y_px;
  }
  rects_.assign(1, all);
}

// Each target row of a screen row is the screen row with every pixel repeated `scale` times;
// the first is built pixel by pixel and the others are copies of it.
void scale_into(const uint32_t* screen, const PixelRect& box, int scale, PixelTarget target, int offset_x,
                int offset_y, int screen_width_px) {
  // The target pixels the box covers, clipped into the target.
  const int left = std::max(offset_x + box.x_px * scale, 0);
  const int right = std::min(offset_x + (box.x_px + box.width_px) * scale, target.width_px);
  const int top = std::max(offset_y + box.y_px * scale, 0);
  const int bottom = std::min(offset_y + (box.y_px + box.height_px) * scale, target.height_px);
  if (left >= right || top >= bottom) return;
  const size_t row_bytes = static_cast<size_t>(right - left) * sizeof(uint32_t);
  for (int y = top; y < bottom;) {
    const int screen_y = (y - offset_y) / scale;
    const uint32_t* from = screen + screen_y * screen_width_px;
    uint32_t* first = target.pixels + static_cast<ptrdiff_t>(y) * target.pitch_px;
    if (scale == 2 && (left - offset_x) % 2 == 0 && (right - left) % 2 == 0) {
      const uint32_t* pixel = from + (left - offset_x) / 2;
      for (int x = left; x < right; x += 2, ++pixel) first[x] = first[x + 1] = *pixel;
    } else {
      for (int x = left; x < right; ++x) first[x] = from[(x - offset_x) / scale];
    }
    // The further target rows of this screen row.
    const int last = std::min(offset_y + (screen_y + 1) * scale, bottom);
    for (++y; y < last; ++y)
      std::memcpy(target.pixels + static_cast<ptrdiff_t>(y) * target.pitch_px + left, first + left,
                  row_bytes);
  }
}

namespace {

// `a` with `weight` 256ths of `b`, channel by channel: red and blue in one step, green in another.
inline uint32_t blend(uint32_t a, uint32_t b, unsigned weight) {
  const unsigned keep = 256 - weight;
  const uint32_t red_blue = (((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight) >> 8) & 0xFF00FF;
  const uint32_t green = (((a & 0x00FF00) * keep + (b & 0x00FF00) * weight) >> 8) & 0x00FF00;
  return red_blue | green;
}

}  // namespace

// Scaled up by whole pixels and then smoothly down to the target, each target pixel is the
// average of the source it covers, which is what is computed here, in whole numbers. Enlarged,
// target pixel i covers source from i x source / target to (i + 1) x source / target, less
// than one source pixel: one source pixel whole, or two across the edge between them, the next
// weighted by its share. Reduced (a window smaller than 1x), a target pixel takes the two
// source pixels about its centre, linearly.
AxisStretch stretch_axis(int source_px, int target_px) {
  AxisStretch axis;
  axis.source_px = source_px;
  if (source_px <= 0 || target_px <= 0) return axis;
  axis.from.resize(target_px);
  axis.weight.resize(target_px);
  const long long source = source_px, target = target_px;
  for (int i = 0; i < target_px; ++i) {
    int first = 0, weight = 0;
    if (target >= source) {
      first = static_cast<int>(i * source / target);
      const long long beyond = (i + 1) * source - (first + 1) * target;  // in target / source pixels
      if (beyond > 0) weight = static_cast<int>((beyond * 256 + source / 2) / source);
    } else {
      const long long centre = std::max(0LL, (2LL * i + 1) * source - target);  // twice target units
      first = static_cast<int>(std::min(centre / (2 * target), source - 1));
      if (first < source_px - 1) weight = static_cast<int>((centre % (2 * target)) * 256 / (2 * target));
    }
    if (weight >= 256) ++first, weight = 0;
    axis.from[i] = first;
    axis.weight[i] = static_cast<uint16_t>(weight);
  }
  return axis;
}

std::pair<int, int> AxisStretch::reach(int first, int count) const {
  const int last = first + count - 1;
  auto begin = std::lower_bound(from.begin(), from.end(), first - 1);
  while (begin != from.end() && *begin == first - 1 && weight[begin - from.begin()] == 0) ++begin;
  auto end = std::upper_bound(from.begin(), from.end(), last);
  return {static_cast<int>(begin - from.begin()), static_cast<int>(std::max(begin, end) - from.begin())};
}

PixelRect stretched_box(const AxisStretch& across, const AxisStretch& down, const PixelRect& box) {
  const auto [left, right] = across.reach(box.x_px, box.width_px);
  const auto [top, bottom] = down.reach(box.y_px, box.height_px);
  return {left, top, right - left, bottom - top};
}

// Each target row is a blend of two source rows stretched across; the two are kept from one
// target row to the next, which mostly reads the same ones.
void stretch_into(const uint32_t* screen, int screen_width_px, const AxisStretch& across,
                  const AxisStretch& down, const PixelRect& box, PixelTarget target, int offset_x,
                  int offset_y) {
  const int left = std::max({box.x_px, -offset_x, 0});
  const int right =
      std::min({box.x_px + box.width_px, target.width_px - offset_x, static_cast<int>(across.from.size())});
  const int top = std::max({box.y_px, -offset_y, 0});
  const int bottom =
      std::min({box.y_px + box.height_px, target.height_px - offset_y, static_cast<int>(down.from.size())});
  if (left >= right || top >= bottom) return;
  const int width = right - left;
  std::vector<uint32_t> rows(2 * static_cast<size_t>(width));
  uint32_t* upper = rows.data();
  uint32_t* lower = rows.data() + width;
  int upper_row = -1, lower_row = -1;
  auto stretch_row = [&](int source_row, uint32_t* out) {
    const uint32_t* from = screen + static_cast<ptrdiff_t>(source_row) * screen_width_px;
    for (int x = left; x < right; ++x) {
      const int at = across.from[x];
      const unsigned weight = across.weight[x];
      out[x - left] = weight ? blend(from[at], from[at + 1], weight) : from[at];
    }
  };
  for (int y = top; y < bottom; ++y) {
    const int first = down.from[y];
    const unsigned weight = down.weight[y];
    if (first != upper_row) {
      if (first == lower_row) {
        std::swap(upper, lower);
        std::swap(upper_row, lower_row);
      } else {
        stretch_row(first, upper);
        upper_row = first;
      }
    }
    uint32_t* out = target.pixels + static_cast<ptrdiff_t>(offset_y + y) * target.pitch_px + offset_x + left;
    if (weight == 0) {
      std::memcpy(out, upper, static_cast<size_t>(width) * sizeof(uint32_t));
      continue;
    }
    if (lower_row != first + 1) {
      stretch_row(first + 1, lower);
      lower_row = first + 1;
    }
    for (int x = 0; x < width; ++x) out[x] = blend(upper[x], lower[x], weight);
  }
}

bool write_png(const char* path, const uint32_t* pixels, int width, int height) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (size_t n = 0; n < static_cast<size_t>(width) * height; ++n) {
    rgb[n * 3] = pixels[n] >> 16;
    rgb[n * 3 + 1] = pixels[n] >> 8;
    rgb[n * 3 + 2] = pixels[n];
  }
  return write_png_rgb(path, rgb.data(), width, height);
}

}  // namespace platform
