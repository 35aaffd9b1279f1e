// The PNG sheet: 16 x 16 glyphs in code order, row by row, with no gaps, each 8 x height glyph
// pixels of scale x scale picture pixels. Written black on white (or white on black for a sheet
// that came light on dark); read at any whole scale in either polarity, every pixel of the
// ground's colour clear and every other lit. A sheet says which colour its ground is in a tEXt
// chunk "MIRTAVON ground" of "light" or "dark"; one that does not say has the ground most of
// its pixels have (on a tie, that of its first pixel). The writer adds the chunk exactly when
// that rule would misread the sheet, when the glyphs' colour has as many pixels as the ground
// or more: every sheet it writes reads back the same, and one of less ink is the same bytes
// as a sheet without the chunk.
#include <algorithm>
#include <cstring>
#include <optional>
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

constexpr const char* kGroundKeyword = "MIRTAVON ground";
constexpr int kFullLightness = 10 * 255;  // lightness() of white

using Counts = std::vector<std::pair<uint32_t, std::size_t>>;  // colours, in the order they appear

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

// Whether the sheet says its ground is the lighter colour (true) or the darker; nothing when
// it does not say.
std::optional<bool> saidlightground(const std::vector<platform::PngText>& texts) {
  for (const platform::PngText& text : texts)
    if (text.keyword == kGroundKeyword && (text.text == "light" || text.text == "dark"))
      return text.text == "light";
  return std::nullopt;
}

// Which of a sheet's colours is its ground, and whether its glyphs are lighter than the ground.
struct Ground {
  std::optional<uint32_t> colour;  // nothing when every pixel is a glyph pixel
  bool light_on_dark = false;
};

// The ground the sheet names, when it names one its colours tell apart: the lighter or the
// darker of two colours of different lightness; a lone colour is the ground when it is on the
// named side of mid-grey, else every pixel is lit.
std::optional<Ground> namedground(const Counts& counts, bool light) {
  if (counts.size() == 1) {
    const bool islight = 2 * lightness(counts[0].first) >= kFullLightness;
    return Ground{islight == light ? std::optional(counts[0].first) : std::nullopt, !light};
  }
  const int first = lightness(counts[0].first), second = lightness(counts[1].first);
  if (first == second) return std::nullopt;
  return Ground{(first > second) == light ? counts[0].first : counts[1].first, !light};
}

// The ground most pixels have, the first colour on a tie; with no glyph pixel at all, a dark
// ground says the sheet is light on dark.
Ground majorityground(const Counts& counts) {
  const uint32_t ground =
      counts.size() == 2 && counts[1].second > counts[0].second ? counts[1].first : counts[0].first;
  int inklightness = kFullLightness - lightness(ground);
  for (const auto& [colour, count] : counts)
    if (colour != ground) inklightness = lightness(colour);
  return {ground, inklightness > lightness(ground)};
}

Ground groundof(const Counts& counts, const std::vector<platform::PngText>& texts) {
  if (std::optional<bool> light = saidlightground(texts))
    if (std::optional<Ground> named = namedground(counts, *light)) return *named;
  return majorityground(counts);
}

std::string sizetext(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

// Whether a sheet that does not say its ground is read with this one: it has more pixels than
// the glyphs' colour, or as many and the first.
bool majorityreads(const std::vector<uint8_t>& grey, uint8_t ground) {
  const auto grounds = static_cast<std::size_t>(std::count(grey.begin(), grey.end(), ground));
  const std::size_t inks = grey.size() - grounds;
  return grounds > inks || (grounds == inks && grey.front() == ground);
}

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
  Counts counts;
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
  const Ground ground = groundof(counts, picture.texts);

  Font font;
  font.height_px = glyphheight;
  font.bitmaps.assign(256 * static_cast<std::size_t>(glyphheight), 0);
  font.layout.format = Format::png;
  font.layout.png.scale = scale;
  font.layout.png.light_on_dark = ground.light_on_dark;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool lit = colourat(picture, static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                             static_cast<std::size_t>(x)) != ground.colour;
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
  const uint8_t ink = light ? 255 : 0, ground = light ? 0 : 255;
  std::vector<uint8_t> grey(static_cast<std::size_t>(width_px) * static_cast<std::size_t>(height_px), ground);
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
  std::vector<platform::PngText> texts;
  if (!majorityreads(grey, ground)) texts.push_back({kGroundKeyword, light ? "dark" : "light"});
  std::vector<uint8_t> out = platform::encode_png_grey(grey.data(), width_px, height_px, texts);
  if (out.empty())
    return {{}, platform::png_missing().empty() ? "the PNG could not be made" : platform::png_missing()};
  return {out, ""};
}

}  // namespace font
