// BDF 2.1, the X11 bitmap font source, read and written.
//
// Written: one glyph for each Unicode character of the table, in the ISO10646-1 encoding,
// every glyph the full 8 x height cell; a character that two glyphs claim goes to the first of
// them. The properties of kBdfCodesProperties name the character of each of the first 256
// positions, so that the font reads back in its own layout. A position whose entry in the table
// is more than that one character (further characters, sequences) has its whole entry in
// MIRTAVON_CHARS_XX properties (charsproperties), so that its table comes back whole.
//
// Read: through FreeType (platform/codecs/fontface.h), as the fonts of other programs are
// (freetype.cpp), made at the height asked; where the file names its positions' characters in
// those properties, the font is laid out by them in place of the code page, and its table is
// theirs with each position's MIRTAVON_CHARS_XX entry in place of its one character.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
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

std::string hexof(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(c));
  return text;
}

constexpr std::size_t kPositions = kBdfCodesEach * std::size(kBdfCodesProperties);

// For each of the first 256 positions the first character written for its glyph, if any.
std::vector<std::optional<char32_t>> ownchars(const std::vector<Glyph>& glyphs) {
  std::vector<std::optional<char32_t>> own(kPositions);
  for (const Glyph& glyph : glyphs)
    if (glyph.code < static_cast<int>(kPositions) && !own[static_cast<std::size_t>(glyph.code)])
      own[static_cast<std::size_t>(glyph.code)] = glyph.c;
  return own;
}

// The kBdfCodesProperties lines: for each position the first character written for its glyph.
std::string codesproperties(const std::vector<std::optional<char32_t>>& own) {
  std::string lines;
  for (std::size_t part = 0; part < std::size(kBdfCodesProperties); ++part) {
    lines += std::string(kBdfCodesProperties[part]) + " \"";
    for (std::size_t n = 0; n < kBdfCodesEach; ++n) {
      const std::optional<char32_t>& c = own[part * kBdfCodesEach + n];
      if (n) lines += ' ';
      lines += c ? hexof(*c) : "-";
    }
    lines += "\"\n";
  }
  return lines;
}

// An entry's words in MIRTAVON_CHARS_XX: a character as its hex code, a sequence as its codes
// each after a '+' ("+41+30A"; "+" the empty one), characters first, each in table order.
// Only what BDF's Unicode holds is kept: a sequence with a code that is no character is left out.
std::vector<std::string> entrywords(const Mapping& entry) {
  std::vector<std::string> words;
  for (char32_t c : entry.chars)
    if (isscalar(c)) words.push_back(hexof(c));
  for (const std::u32string& sequence : entry.sequences) {
    if (!std::all_of(sequence.begin(), sequence.end(), isscalar)) continue;
    std::string word = sequence.empty() ? "+" : "";
    for (char32_t c : sequence) {
      word += '+';
      word += hexof(c);
    }
    words.push_back(word);
  }
  return words;
}

// The name of a position's part-th MIRTAVON_CHARS_XX property: MIRTAVON_CHARS_41, then
// MIRTAVON_CHARS_41_1, MIRTAVON_CHARS_41_2 ...
std::string charsname(std::size_t code, std::size_t part) {
  char text[40];
  std::snprintf(text, sizeof text, "%s%02X", kBdfCharsProperty, static_cast<unsigned>(code));
  return part ? std::string(text) + "_" + std::to_string(part) : std::string(text);
}

// The MIRTAVON_CHARS_XX lines, kBdfCharsEach words a line, of every position among the first 256
// that has a glyph of its own and more in its entry than that glyph's character; and how many.
std::pair<std::string, std::size_t> charsproperties(const std::vector<Mapping>& table,
                                                    const std::vector<std::optional<char32_t>>& own) {
  std::string lines;
  std::size_t count = 0;
  for (std::size_t code = 0; code < own.size() && code < table.size(); ++code) {
    const std::vector<std::string> words = entrywords(table[code]);
    if (!own[code] || (words.size() == 1 && words[0] == hexof(*own[code]))) continue;
    for (std::size_t at = 0; at < words.size(); at += kBdfCharsEach, ++count) {
      lines += charsname(code, at / kBdfCharsEach) + " \"";
      for (std::size_t n = at; n < words.size() && n < at + kBdfCharsEach; ++n) {
        if (n > at) lines += ' ';
        lines += words[n];
      }
      lines += "\"\n";
    }
  }
  return {lines, count};
}

// A code of a MIRTAVON_CHARS_XX or kBdfCodesProperties word: hex, at most 6 digits, a character.
std::optional<char32_t> codeof(const std::string& word) {
  if (word.empty() || word.size() > 6 ||
      !std::all_of(word.begin(), word.end(), [](unsigned char d) { return std::isxdigit(d); }))
    return std::nullopt;
  const unsigned long c = std::strtoul(word.c_str(), nullptr, 16);
  if (c > 0x10FFFF) return std::nullopt;
  return static_cast<char32_t>(c);
}

// The entry of a position's MIRTAVON_CHARS_XX properties, nullopt where it has none or one of
// them is not in the form the writer gives.
std::optional<Mapping> charsentry(const platform::FontFace& face, std::size_t code) {
  Mapping entry;
  std::size_t part = 0;
  for (std::optional<std::string> value; (value = face.bdf_property(charsname(code, part).c_str())); ++part) {
    std::istringstream words(*value);
    for (std::string word; words >> word;) {
      if (word[0] != '+') {
        const std::optional<char32_t> c = codeof(word);
        if (!c) return std::nullopt;
        entry.chars.push_back(*c);
        continue;
      }
      std::u32string& sequence = entry.sequences.emplace_back();
      if (word == "+") continue;
      std::istringstream codes(word.substr(1));
      for (std::string each; std::getline(codes, each, '+');) {
        const std::optional<char32_t> c = codeof(each);
        if (!c) return std::nullopt;
        sequence.push_back(*c);
      }
      if (word.back() == '+') return std::nullopt;
    }
  }
  if (part == 0) return std::nullopt;
  return entry;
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
      const std::optional<char32_t> c = codeof(word);
      if (!c) return std::nullopt;
      mapping.chars.push_back(*c);
    }
    if (words >> word) return std::nullopt;
  }
  return table;
}

std::vector<Mapping> bdftable(const platform::FontFace& face, std::vector<Mapping> layout) {
  for (std::size_t code = 0; code < layout.size(); ++code)
    if (std::optional<Mapping> entry = charsentry(face, code)) layout[code] = std::move(*entry);
  return layout;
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

  const std::vector<std::optional<char32_t>> own = ownchars(glyphs);
  const auto [chars, charscount] = charsproperties(table, own);
  const std::string family = familyof(name);
  const std::string h = std::to_string(height);
  std::string out;
  out += "STARTFONT 2.1\n";
  out += "FONT -misc-" + family + "-medium-r-normal--" + h + "-" + h + "0-72-72-c-80-iso10646-1\n";
  out += "SIZE " + h + " 72 72\n";
  out += "FONTBOUNDINGBOX 8 " + h + " 0 " + std::to_string(-descent) + "\n";
  out += "STARTPROPERTIES " + std::to_string(17 + std::size(kBdfCodesProperties) + charscount) + "\n";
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
  out += codesproperties(own);
  out += chars;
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
