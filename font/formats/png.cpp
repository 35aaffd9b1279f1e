// The PNG sheet: 16 x 16 glyphs in code order, row by row, with no gaps, each 8 x height glyph
// pixels of scale x scale picture pixels. Written black on white (or white on black for a sheet
// that came light on dark); read at any whole scale in either polarity: the ground is the
// colour most pixels have, and every pixel of another colour is lit.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "font/formats/formats.h"
#include "platform/codecs/pngimage.h"

namespace font {

namespace {

constexpr int kSheetGlyphsAcross = 16;
constexpr int kMaxSheetHeightPx = 32;  // glyph rows; beyond the tallest font anyone draws
constexpr int kMaxScale = 16;
constexpr std::size_t kMaxSheetPixels =
    std::size_t{128} * kMaxScale * std::size_t{16} * kMaxSheetHeightPx * kMaxScale;

Reading bad(std::string reason) { return {Verdict::bad, {}, std::move(reason)}; }

uint32_t colourat(const platform::Picture& picture, std::size_t pixel) {
  uint32_t colour;
  std::memcpy(&colour, picture.rgba.data() + pixel * 4, 4);
  return colour;
}

int lightness(uint32_t rgba) {
  const uint8_t* c = reinterpret_cast<const uint8_t*>(&rgba);
  return c[0] * 3 + c[1] * 6 + c[2];
}

std::string sizetext(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

}  // namespace

Reading readpng(Bytes bytes, const ReadOptions&) {
  if (!platform::is_png(bytes.data(), bytes.size())) return {};
  platform::Picture picture = platform::decode_png(bytes.data(), bytes.size(), kMaxSheetPixels);
  if (!picture.error.empty()) return bad(picture.error);
  if (picture.deep) return bad("PNG of 16 bits a channel; a sheet has 8 bits or fewer");
  const int width = picture.width_px, height = picture.height_px;
  const int scale = width / 128;
  if (scale < 1 || width % 128 != 0 || height % (16 * scale) != 0 ||
      height / (16 * scale) > kMaxSheetHeightPx)
    return bad("PNG of " + sizetext(width, height) + " pixels is not 128 x 16*height at a whole scale");
  const int glyphheight = height / (16 * scale);

  // The colours and how many pixels have each; a third colour is refused at once.
  std::vector<std::pair<uint32_t, std::size_t>> counts;
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  for (std::size_t p = 0; p < pixels; ++p) {
    const uint32_t colour = colourat(picture, p);
    auto seen =
        std::find_if(counts.begin(), counts.end(), [colour](const auto& c) { return c.first == colour; });
    if (seen != counts.end()) {
      ++seen->second;
    } else if (counts.size() == 2) {
      return bad("PNG of more than two colours is no sheet");
    } else {
      counts.push_back({colour, 1});
    }
  }
  auto most = std::max_element(counts.begin(), counts.end(),
                               [](const auto& a, const auto& b) { return a.second < b.second; });
  const uint32_t ground = most->first;

  Font font;
  font.height_px = glyphheight;
  font.bitmaps.assign(256 * static_cast<std::size_t>(glyphheight), 0);
  font.layout.format = Format::png;
  font.layout.png.scale = scale;
  // With no glyph pixel at all, a dark ground says the sheet is light on dark.
  int inklightness = 10 * 255 - lightness(ground);
  for (const auto& [colour, count] : counts)
    if (colour != ground) inklightness = lightness(colour);
  font.layout.png.light_on_dark = inklightness > lightness(ground);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool lit = colourat(picture, static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                             static_cast<std::size_t>(x)) != ground;
      const int gx = x / scale, gy = y / scale;  // the glyph pixel on the sheet
      const bool first = x % scale == 0 && y % scale == 0;
      const int code = gy / glyphheight * kSheetGlyphsAcross + gx / 8;
      uint8_t& row = font.bitmaps[static_cast<std::size_t>(code * glyphheight + gy % glyphheight)];
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (gx % 8));
      if (first) {
        if (lit) row |= bit;
      } else if (lit != ((row & bit) != 0)) {
        return bad("PNG at scale " + std::to_string(scale) + " has a glyph pixel of two colours at " +
                   sizetext(x, y));
      }
    }
  return {Verdict::read, std::move(font), ""};
}

WriteResult writepng(const Font& font, int scale) {
  if (font.width_px != 8) return {{}, "a PNG sheet holds only glyphs 8 pixels wide"};
  if (font.count > 256) return {{}, "a PNG sheet holds at most 256 glyphs"};
  if (font.height_px > kMaxSheetHeightPx) return {{}, "a PNG sheet holds glyphs of at most 32 rows"};
  if (scale < 1 || scale > kMaxScale) return {{}, "a PNG sheet is drawn at a scale of 1 to 16"};
  const int height = font.height_px;
  const int width_px = 128 * scale, height_px = 16 * height * scale;
  const bool light = font.layout.format == Format::png && font.layout.png.light_on_dark;
  const uint8_t ink = light ? 255 : 0;
  std::vector<uint8_t> grey(static_cast<std::size_t>(width_px) * static_cast<std::size_t>(height_px),
                            light ? 0 : 255);
  for (int code = 0; code < font.count; ++code)
    for (int r = 0; r < height; ++r) {
      const uint8_t row = font.bitmaps[static_cast<std::size_t>(code * height + r)];
      for (int c = 0; c < 8; ++c) {
        if (!(row & (0x80 >> c))) continue;
        const int x0 = (code % kSheetGlyphsAcross * 8 + c) * scale;
        const int y0 = (code / kSheetGlyphsAcross * height + r) * scale;
        for (int y = y0; y < y0 + scale; ++y)
          std::fill_n(grey.begin() + static_cast<std::ptrdiff_t>(y) * width_px + x0, scale, ink);
      }
    }
  std::vector<uint8_t> out = platform::encode_png_grey(grey.data(), width_px, height_px);
  if (out.empty()) return {{}, "the PNG could not be made"};
  return {out, ""};
}

}  // namespace font
