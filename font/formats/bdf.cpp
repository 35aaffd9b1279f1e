// BDF 2.1, the X11 bitmap font source: one glyph for each Unicode character of the table, in
// the ISO10646-1 encoding, every glyph the full 8 x height cell. Sequences have no place in
// BDF and are left out; a character that two glyphs claim goes to the first of them. The
// properties of kBdfCodesProperties name the character of each of the first 256 positions,
// so that the font reads back in its own layout.
#include <cstdio>
#include <iterator>
#include <set>
#include <string>

#include "font/formats/formats.h"
#include "font/formats/utf8.h"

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

}  // namespace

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
