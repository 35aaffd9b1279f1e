// The adapter as pixels. Each cell is 8 pixels wide (the 9th column of a real VGA is left
// out, so that 80 columns make 640 pixels) and cell_height_px() scan lines high, drawn from
// font block 0, which keeps 32 bytes a glyph. Colours come from the attribute byte through
// the 16-colour palette; bit 7 is a bright background or blink. Timing follows a VGA at
// 70 frames a second: the cursor turns over every 16 frames, blinking text every 32.
#include "platform/renderer.h"

#include <png.h>

#include <algorithm>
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

// The pixel masks of every row byte: all ones where the glyph has a pixel.
struct RowMasks {
  uint32_t mask[256][8];
  RowMasks() {
    for (int bits = 0; bits < 256; ++bits)
      for (int x = 0; x < 8; ++x) mask[bits][x] = (bits & (0x80 >> x)) ? 0xFFFFFFFFu : 0;
  }
};
const RowMasks row_masks;

}  // namespace

bool cursor_phase_on(uint64_t time_ms) { return (frame_at(time_ms) / kCursorFrames) % 2 == 0; }
bool blink_phase_on(uint64_t time_ms) { return (frame_at(time_ms) / kBlinkFrames) % 2 == 0; }

void render(const Adapter& adapter, uint64_t time_ms, uint32_t* pixels) {
  const int rows = adapter.rows();
  const int cell_height = adapter.cell_height_px();
  const bool blink_on = blink_phase_on(time_ms);

  Colours colours[256];
  for (int attribute = 0; attribute < 256; ++attribute) {
    bool blinking = adapter.blink && (attribute & 0x80);
    uint32_t back = kPalette[adapter.blink ? (attribute >> 4) & 7 : attribute >> 4];
    uint32_t fore = blinking && !blink_on ? back : kPalette[attribute & 15];
    colours[attribute] = {fore, back};
  }

  const uint8_t* font = adapter.font[0];
  for (int row = 0; row < rows; ++row) {
    const uint8_t* cells = adapter.text + row * kColumns * 2;
    uint32_t* top = pixels + row * cell_height * kScreenWidthPx;
    for (int col = 0; col < kColumns; ++col) {
      const uint8_t* glyph = font + cells[col * 2] * kGlyphStride;
      const Colours c = colours[cells[col * 2 + 1]];
      uint32_t* out = top + col * 8;
      for (int line = 0; line < cell_height; ++line, out += kScreenWidthPx) {
        const uint32_t* mask = row_masks.mask[glyph[line]];
        for (int x = 0; x < 8; ++x) out[x] = (c.fore & mask[x]) | (c.back & ~mask[x]);
      }
    }
  }

  // The hardware cursor: its scan lines of the cell in the cell's foreground colour. As on a
  // VGA, a first line below the last shows nothing.
  if (!adapter.cursor_visible() || !cursor_phase_on(time_ms)) return;
  const int col = adapter.cursor_col - 1;
  const int row = adapter.cursor_row - 1;
  if (col < 0 || col >= kColumns || row < 0 || row >= rows) return;
  const int first = (adapter.cursor_shape >> 8) & 0x1F;
  const int last = std::min(adapter.cursor_shape & 0x1F, cell_height - 1);
  const uint32_t fore = kPalette[adapter.text[(row * kColumns + col) * 2 + 1] & 15];
  for (int line = first; line <= last; ++line) {
    uint32_t* out = pixels + (row * cell_height + line) * kScreenWidthPx + col * 8;
    std::fill(out, out + 8, fore);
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
