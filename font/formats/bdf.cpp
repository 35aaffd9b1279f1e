// BDF 2.1, the X11 bitmap font source, read and written.
//
// Written: one glyph for each Unicode character of the table, in the ISO10646-1 encoding,
// every glyph the full 8 x height cell. Sequences have no place in BDF and are left out; a
// character that two glyphs claim goes to the first of them. The properties of
// kBdfCodesProperties name the character of each of the first 256 positions, so that the font
// reads back in its own layout.
//
// Read: through FreeType (platform/codecs/fontface.h), as the fonts of other programs are
// (freetype.cpp), made at the height asked; where the file names its positions' characters in
// those properties, the font is laid out by them in place of the code page.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "font/formats/formats.h"
#include "font/formats/freetype.h"
#include "font/formats/utf8.h"
#include "platform/codecs/fontface.h"

namespace font {

namespace {

// Rows below the baseline: as the adapter's own fonts are drawn.
int descentof(int height) {
  if (height >= 16) return height / 4;
  if (height >= 14) return 3;
  if (height >= 8) return 1;
  return 0;
}

std::string hexbyte(uint8_t b) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", b);
  return text;
}

std::string unicodename(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, c > 0xFFFF ? "u%05X" : "uni%04X", static_cast<unsigned>(c));
  return text;
}

// A name fit for the XLFD: the characters the name may not hold become blanks there.
std::string familyof(std::string_view name) {
  std::string family;
  for (char c : name) family += (c == '-' || c == '"' || c == '*' || c == '?' || c < ' ') ? ' ' : c;
  return family.empty() ? "mirtavon" : family;
}

struct Glyph {
  char32_t c;
  int code;
};

// The kBdfCodesProperties lines: for each position the first character written for its glyph.
std::string codesproperties(const std::vector<Glyph>& glyphs) {
  std::vector<std::string> codes(kBdfCodesEach * std::size(kBdfCodesProperties), "-");
  for (const Glyph& glyph : glyphs) {
    if (glyph.code >= static_cast<int>(codes.size()) || codes[static_cast<std::size_t>(glyph.code)] != "-") continue;
    char text[16];
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(glyph.c));
    codes[static_cast<std::size_t>(glyph.code)] = text;
  }
  std::string lines;
  for (std::size_t part = 0; part < std::size(kBdfCodesProperties); ++part) {
    lines += std::string(kBdfCodesProperties[part]) + " \"";
    for (int n = 0; n < kBdfCodesEach; ++n) lines += (n ? " " : "") + codes[part * kBdfCodesEach + n];
    lines += "\"\n";
  }
  return lines;
}

// Every BDF holds its first line's keyword: bytes without it are no BDF, and FreeType is not
// asked.
bool maybebdf(Bytes bytes) {
  static constexpr std::string_view kStart = "STARTFONT";
  return std::search(bytes.begin(), bytes.end(), kStart.begin(), kStart.end()) != bytes.end();
}

}  // namespace

std::optional<std::vector<Mapping>> bdflayout(const platform::FontFace& face) {
  if (face.charmap() != platform::Charmap::unicode) return std::nullopt;
  std::vector<Mapping> table;
  for (const char* name : kBdfCodesProperties) {
    const std::optional<std::string> codes = face.bdf_property(name);
    if (!codes) return std::nullopt;
    std::istringstream words(*codes);
    std::string word;
    for (int n = 0; n < kBdfCodesEach; ++n) {
      if (!(words >> word)) return std::nullopt;
      Mapping& mapping = table.emplace_back();
      if (word == "-") continue;
      char* end = nullptr;
      const unsigned long c = std::strtoul(word.c_str(), &end, 16);
      if (*end != '\0' || c > 0x10FFFF || word.size() > 6) return std::nullopt;
      mapping.chars.push_back(static_cast<char32_t>(c));
    }
    if (words >> word) return std::nullopt;
  }
  return table;
}

Reading readbdf(Bytes bytes, const ReadOptions& options) {
  if (!maybebdf(bytes)) return {};
  auto opened = platform::FontFace::open(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  if (opened.nomemory) return outofmemory();
  if (!opened.face && !platform::FontFace::missing().empty())
    return {Verdict::bad, {}, platform::FontFace::missing()};
  if (!opened.face || !opened.face->bdf()) return {};
  return readface(*opened.face, options);
}

WriteResult writebdf(const Font& font, std::string_view name) {
  if (font.width_px != 8) return {{}, "the BDF writer takes only glyphs 8 pixels wide"};
  const int height = font.height_px, descent = descentof(height);
  const std::vector<Mapping> table = tableof(font);

  std::vector<Glyph> glyphs;
  std::set<char32_t> taken;
  for (int code = 0; code < font.count && code < static_cast<int>(table.size()); ++code)
    for (char32_t c : table[static_cast<std::size_t>(code)].chars)
      if (isscalar(c) && taken.insert(c).second) glyphs.push_back({c, code});
  if (glyphs.empty()) return {{}, "the font has no Unicode character to put in BDF"};
  const char32_t fallback = taken.count(0xFFFD) ? 0xFFFD : taken.count(U'?') ? U'?' : glyphs.front().c;

  const std::string family = familyof(name);
  const std::string h = std::to_string(height);
  std::string out;
  out += "STARTFONT 2.1\n";
  out += "FONT -misc-" + family + "-medium-r-normal--" + h + "-" + h + "0-72-72-c-80-iso10646-1\n";
  out += "SIZE " + h + " 72 72\n";
  out += "FONTBOUNDINGBOX 8 " + h + " 0 " + std::to_string(-descent) + "\n";
  out += "STARTPROPERTIES " + std::to_string(17 + std::size(kBdfCodesProperties)) + "\n";
  out += "FOUNDRY \"misc\"\n";
  out += "FAMILY_NAME \"" + family + "\"\n";
  out += "WEIGHT_NAME \"medium\"\n";
  out += "SLANT \"r\"\n";
  out += "SETWIDTH_NAME \"normal\"\n";
  out += "ADD_STYLE_NAME \"\"\n";
  out += "PIXEL_SIZE " + h + "\n";
  out += "POINT_SIZE " + h + "0\n";
  out += "RESOLUTION_X 72\n";
  out += "RESOLUTION_Y 72\n";
  out += "SPACING \"C\"\n";
  out += "AVERAGE_WIDTH 80\n";
  out += "CHARSET_REGISTRY \"ISO10646\"\n";
  out += "CHARSET_ENCODING \"1\"\n";
  out += "DEFAULT_CHAR " + std::to_string(static_cast<unsigned>(fallback)) + "\n";
  out += "FONT_ASCENT " + std::to_string(height - descent) + "\n";
  out += "FONT_DESCENT " + std::to_string(descent) + "\n";
  out += codesproperties(glyphs);
  out += "ENDPROPERTIES\n";
  out += "CHARS " + std::to_string(glyphs.size()) + "\n";
  const std::string swidth = std::to_string((8 * 1000 + height / 2) / height);
  for (const Glyph& glyph : glyphs) {
    out += "STARTCHAR " + unicodename(glyph.c) + "\n";
    out += "ENCODING " + std::to_string(static_cast<unsigned>(glyph.c)) + "\n";
    out += "SWIDTH " + swidth + " 0\n";
    out += "DWIDTH 8 0\n";
    out += "BBX 8 " + h + " 0 " + std::to_string(-descent) + "\n";
    out += "BITMAP\n";
    for (int r = 0; r < height; ++r)
      out += hexbyte(font.bitmaps[static_cast<std::size_t>(glyph.code * height + r)]) + "\n";
    out += "ENDCHAR\n";
  }
  out += "ENDFONT\n";
  return {std::vector<uint8_t>(out.begin(), out.end()), ""};
}

}  // namespace font
