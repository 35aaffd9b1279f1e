// The raw font file: 256 glyphs of 8, 14 or 16 row bytes and nothing else; the size tells the
// height.
#include "font/formats/formats.h"

namespace font {

namespace {

// The height of a raw font of that many bytes; 0 for any other size.
int rawheight(long long bytes) {
  if (bytes == 2048) return 8;
  if (bytes == 3584) return 14;
  if (bytes == 4096) return 16;
  return 0;
}

}  // namespace

Reading readraw(Bytes bytes, const ReadOptions&) {
  const int height = rawheight(static_cast<long long>(bytes.size()));
  if (height == 0) return {};
  Font font;
  font.height_px = height;
  font.bitmaps.assign(bytes.begin(), bytes.end());
  return {Verdict::read, std::move(font), ""};
}

// A raw font is known by its size alone: the glance needs none of its bytes.
Reading glanceraw(Bytes, long long filebytes, const ReadOptions&) {
  const int height = rawheight(filebytes);
  if (height == 0) return {};
  Font font;
  font.height_px = height;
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
