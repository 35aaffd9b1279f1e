// The adapter as pixels. Each cell is 8 pixels wide (the 9th column of a real VGA is left
// out, so that 80 columns make 640 pixels) and cell_height_px() scan lines high, drawn from
// font block 0, which keeps 32 bytes a glyph. Colours come from the attribute byte through
// the 16-colour palette; bit 7 is a bright background or blink. Timing follows a VGA at
// 70 frames a second: the cursor turns over every 16 frames, blinking text every 32.
#include "platform/displays/renderer.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace platform {

const uint32_t kPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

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
          bool blinking = blink && (attribute & 0x80);
          uint32_t back = kPalette[blink ? (attribute >> 4) & 7 : attribute >> 4];
          uint32_t fore = blinking && !blink_on ? back : kPalette[attribute & 15];
          colours[blink][blink_on][attribute] = {fore, back};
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
      for (int x = 0; x < 8; ++x) mask[bits][x] = (bits & (0x80 >> x)) ? 0xFFFFFFFFu : 0;
  }
};
const RowMasks row_masks;

// One cell: `height` scan lines of its glyph, each 8 pixels picked from the two colours by
// the row byte's mask. Written as one blend of 8 lanes a line, which the compiler turns into
// vector instructions.
inline void draw_cell(const uint8_t* glyph, Colours c, int height, uint32_t* __restrict out) {
  const uint32_t back = c.back, diff = c.fore ^ c.back;
  for (int line = 0; line < height; ++line, out += kScreenWidthPx) {
    const uint32_t* __restrict mask = row_masks.mask[glyph[line]];
    for (int x = 0; x < 8; ++x) out[x] = back ^ (diff & mask[x]);
  }
}

// The cells whose flag is set, in the rows whose flag is set (every cell when `dirty` is null).
void draw_cells(const Adapter& adapter, const Colours colours[256], const bool* dirty, const bool* row_dirty,
                uint32_t* pixels) {
  const int rows = adapter.rows();
  const int cell_height = adapter.cell_height_px();
  const uint8_t* font = adapter.font[0];
  for (int row = 0; row < rows; ++row) {
    if (row_dirty && !row_dirty[row]) continue;
    const uint8_t* cells = adapter.text + row * kColumns * 2;
    uint32_t* top = pixels + row * cell_height * kScreenWidthPx;
    for (int col = 0; col < kColumns; ++col) {
      if (dirty && !dirty[row * kColumns + col]) continue;
      draw_cell(font + cells[col * 2] * kGlyphStride, colours[cells[col * 2 + 1]], cell_height,
                top + col * 8);
    }
  }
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

void draw_cursor(const Adapter& adapter, const CursorMark& mark, uint32_t* pixels) {
  const uint32_t fore = kPalette[adapter.text[(mark.row * kColumns + mark.col) * 2 + 1] & 15];
  const int cell_height = adapter.cell_height_px();
  for (int line = mark.first; line <= mark.last; ++line) {
    uint32_t* out = pixels + (mark.row * cell_height + line) * kScreenWidthPx + mark.col * 8;
    std::fill(out, out + 8, fore);
  }
}

}  // namespace

void render(const Adapter& adapter, uint64_t time_ms, uint32_t* pixels) {
  draw_cells(adapter, colours_of(adapter, blink_phase_on(time_ms)), nullptr, nullptr, pixels);
  if (auto mark = cursor_mark(adapter, time_ms)) draw_cursor(adapter, *mark, pixels);
}

Renderer::Renderer() : pixels_(new uint32_t[kScreenWidthPx * kScreenHeightPx]) {
  rects_.reserve(kTextBytes / 4);  // the most runs a screen can hold: every other cell
}

const std::vector<PixelRect>& Renderer::update(const Adapter& adapter, uint64_t time_ms) {
  rects_.clear();
  const int rows = adapter.rows();
  const int cell_height = adapter.cell_height_px();
  const bool blink_on = blink_phase_on(time_ms);
  const std::optional<CursorMark> cursor = cursor_mark(adapter, time_ms);

  if (!have_frame_ || adapter.mode != mode_) {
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
                       (blinking_changed && (attribute & 0x80));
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
    draw_cells(adapter, colours_of(adapter, blink_on), dirty_, row_dirty_, pixels_.get());
    if (cursor && row_dirty_[cursor->row] && dirty_[cursor->row * kColumns + cursor->col])
      draw_cursor(adapter, *cursor, pixels_.get());
  }

  if (!have_frame_ || adapter.mode != mode_) {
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
      PixelRect run{first * 8, row * cell_height, (col - first) * 8, cell_height};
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
                int offset_y) {
  // The target pixels the box covers, clipped into the target.
  const int left = std::max(offset_x + box.x_px * scale, 0);
  const int right = std::min(offset_x + (box.x_px + box.width_px) * scale, target.width_px);
  const int top = std::max(offset_y + box.y_px * scale, 0);
  const int bottom = std::min(offset_y + (box.y_px + box.height_px) * scale, target.height_px);
  if (left >= right || top >= bottom) return;
  const size_t row_bytes = static_cast<size_t>(right - left) * sizeof(uint32_t);
  for (int y = top; y < bottom;) {
    const int screen_y = (y - offset_y) / scale;
    const uint32_t* from = screen + screen_y * kScreenWidthPx;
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

bool write_png(const char* path, const uint32_t* pixels, int width, int height) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (size_t n = 0; n < static_cast<size_t>(width) * height; ++n) {
    rgb[n * 3] = pixels[n] >> 16;
    rgb[n * 3 + 1] = pixels[n] >> 8;
    rgb[n * 3 + 2] = pixels[n];
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGB;
  bool written = png_image_write_to_file(&image, path, 0, rgb.data(), width * 3, nullptr) != 0;
  png_image_free(&image);
  return written;
}

}  // namespace platform
