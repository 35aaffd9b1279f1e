// The raw font file: 256 glyphs of 8, 14 or 16 row bytes and nothing else; the size tells the
// height.
#include "font/formats/formats.h"

namespace font {

Reading readraw(Bytes bytes, const ReadOptions&) {
  int height = 0;
  if (bytes.size() == 2048) height = 8;
  if (bytes.size() == 3584) height = 14;
  if (bytes.size() == 4096) height = 16;
  if (height == 0) return {};
  Font font;
  font.height_px = height;
  font.bitmaps.assign(bytes.begin(), bytes.end());
  return {Verdict::read, std::move(font), ""};
}

WriteResult writeraw(const Font& font) {
  if (font.width_px != 8) return {{}, "a raw font holds only glyphs 8 pixels wide"};
  if (font.height_px != 8 && font.height_px != 14 && font.height_px != 16)
    return {{}, "a raw font holds only glyphs 8, 14 or 16 rows high"};
  if (font.count > 256) return {{}, "a raw font holds at most 256 glyphs"};
  std::vector<uint8_t> out = font.bitmaps;
  out.resize(256 * static_cast<std::size_t>(font.height_px));
  return {out, ""};
}

}  // namespace font
