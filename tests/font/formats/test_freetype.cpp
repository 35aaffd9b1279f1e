// Fonts of other programs: a small BDF of known glyphs through FreeType as BDF, PCF, PCF.gz
// and OTB (made by Debian's bdftopcf, gzip and fonttosfnt), the errors, and Debian's own
// fonts as oracles: Terminus as OTB against Terminus as PCF, Unifont's outlines against its
// PCF, and DejaVu Sans Mono as an outline font that has to fit the cell.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "font/formats/formats.h"
#include "font/formats/freetype.h"
#include "platform/displays/renderer.h"
#include "support/filebytes.h"

using namespace font;
namespace fs = std::filesystem;

using testing_support::bytesof;

namespace {

using ByteVector = std::vector<uint8_t>;

// A Debian font file the tests need (tools/setup.sh installs its package).
ByteVector systemfont(const std::string& path) {
  ByteVector bytes = bytesof(path);
  EXPECT_FALSE(bytes.empty()) << path << " is missing";
  return bytes;
}

ImportedFont imported(ByteVector bytes, int height) {
  auto result = importfont(std::move(bytes), height);
  if (auto* error = std::get_if<ImportError>(&result)) {
    ADD_FAILURE() << "import failed: " << describe(*error);
    return {};
  }
  return std::get<ImportedFont>(result);
}

std::optional<ImportError> errorof(ByteVector bytes, int height) {
  auto result = importfont(std::move(bytes), height);
  if (auto* error = std::get_if<ImportError>(&result)) return *error;
  return std::nullopt;
}

struct BdfGlyph {
  int encoding;
  int width, height, xoff, yoff;  // BBX
  std::vector<std::string> rows;  // BITMAP, one hex line a row
  int advance = 8;                // DWIDTH
};

// A BDF font of `ascent` + `descent` rows whose charset is registry-encoding.
std::string bdf(int ascent, int descent, const std::string& registry, const std::string& encoding,
                const std::vector<BdfGlyph>& glyphs) {
  const int size = ascent + descent;
  std::string text = "STARTFONT 2.1\nFONT -test-fixture-medium-r-normal--" + std::to_string(size) + "-" +
                     std::to_string(size * 10) + "-75-75-c-80-" + registry + "-" + encoding + "\n";
  text += "SIZE " + std::to_string(size) + " 75 75\n";
  text += "FONTBOUNDINGBOX 8 " + std::to_string(size) + " 0 -" + std::to_string(descent) + "\n";
  text += "STARTPROPERTIES 5\nPIXEL_SIZE " + std::to_string(size) + "\nFONT_ASCENT " +
          std::to_string(ascent) + "\nFONT_DESCENT " + std::to_string(descent) + "\nCHARSET_REGISTRY \"" +
          registry + "\"\nCHARSET_ENCODING \"" + encoding + "\"\nENDPROPERTIES\n";
  text += "CHARS " + std::to_string(glyphs.size()) + "\n";
  for (const BdfGlyph& g : glyphs) {
    text += "STARTCHAR g" + std::to_string(g.encoding) + "\nENCODING " + std::to_string(g.encoding) + "\n";
    text += "SWIDTH 500 0\nDWIDTH " + std::to_string(g.advance) + " 0\n";
    text += "BBX " + std::to_string(g.width) + " " + std::to_string(g.height) + " " + std::to_string(g.xoff) +
            " " + std::to_string(g.yoff) + "\nBITMAP\n";
    for (const std::string& row : g.rows) text += row + "\n";
    text += "ENDCHAR\n";
  }
  return text + "ENDFONT\n";
}

ByteVector bytesoftext(const std::string& text) { return ByteVector(text.begin(), text.end()); }

// A folder of its own for the files the tools make.
class Converted : public ::testing::Test {
 protected:
  fs::path dir_ = fs::temp_directory_path() / ("fontimport-" + std::to_string(getpid()));
  void SetUp() override { fs::create_directories(dir_); }
  void TearDown() override { fs::remove_all(dir_); }

  // The font file `container` (bdf, pcf, pcf.gz, otb) that Debian's tools make of a BDF text.
  ByteVector as(const std::string& container, const std::string& text) {
    const fs::path source = dir_ / "font.bdf";
    std::ofstream(source) << text;
    const std::string in = source.string(), out = (dir_ / ("font." + container)).string();
    std::string command;
    if (container == "bdf") return bytesoftext(text);
    if (container == "pcf") command = "bdftopcf -o '" + out + "' '" + in + "'";
    if (container == "pcf.gz") command = "bdftopcf '" + in + "' | gzip -c > '" + out + "'";
    if (container == "otb") command = "fonttosfnt -b -c -g 2 -m 2 -o '" + out + "' '" + in + "'";
    EXPECT_EQ(std::system((command + " 2>/dev/null").c_str()), 0) << command;
    return bytesof(out);
  }
};

// Three glyphs at known places in a 14-row font (ascent 11, descent 3), and one for U+0000.
const std::vector<BdfGlyph> kPlaced = {
    {0x0000, 8, 1, 0, 0, {"FF"}},  // code 0: no character
    {0x0041,
     8,
     14,
     0,
     -3,
     {"80", "00", "00", "00", "00", "00", "00", "00", "00", "00", "00", "00", "00",
      "01"}},                                   // 'A': the corners
    {0x263A, 2, 3, 5, -2, {"C0", "40", "C0"}},  // code 1: columns 5..6, rows 10..12
    {0x2588, 1, 1, 7, 10, {"80"}},              // code 219: the top right pixel
};

TEST_F(Converted, StrikeGlyphsLandByTheirMetricsInEveryContainer) {
  const std::string text = bdf(11, 3, "ISO10646", "1", kPlaced);
  for (const std::string container : {"bdf", "pcf", "pcf.gz", "otb"}) {
    for (int height : {14, 16}) {
      SCOPED_TRACE(container + " at " + std::to_string(height));
      ImportedFont font = imported(as(container, text), height);
      EXPECT_EQ(font.height, height);
      EXPECT_FALSE(font.outline);
      EXPECT_EQ(font.missing, 252);  // of codes 1..255 three found; code 0 is never missing
      EXPECT_EQ(font.cut_px, 0);
      std::array<std::array<uint8_t, 16>, 256> expected{};
      expected[65][0] = 0x80, expected[65][13] = 0x01;
      expected[1][10] = 0x06, expected[1][11] = 0x02, expected[1][12] = 0x06;
      expected[219][0] = 0x01;
      expected[0][10] = 0xFF;
      for (int code = container == "otb" ? 1 : 0; code < 256; ++code)  // OTB maps 0 to .notdef
        for (int row = 0; row < 16; ++row)
          ASSERT_EQ(font.rows[code][row], expected[code][row]) << "code " << code << " row " << row;
    }
  }
}

TEST_F(Converted, FontInCodeOrderIsTakenByCode) {
  const std::string text = bdf(
      12, 4, "IBM", "437", {{0, 8, 1, 0, 11, {"FF"}}, {1, 8, 1, 0, 11, {"81"}}, {200, 8, 1, 0, -4, {"18"}}});
  for (const std::string container : {"bdf", "pcf"}) {
    SCOPED_TRACE(container);
    ImportedFont font = imported(as(container, text), 16);
    EXPECT_EQ(font.missing, 253);
    EXPECT_EQ(font.rows[0][0], 0xFF);
    EXPECT_EQ(font.rows[1][0], 0x81);
    EXPECT_EQ(font.rows[200][15], 0x18);
    EXPECT_EQ(font.rows[65], (std::array<uint8_t, 16>{}));
  }
}

// A BDF that names the character of each position (kBdfCodesProperties) is laid out by them, in
// BDF and in the PCF bdftopcf makes of it, whatever the code page; one that names them in
// any other form goes through the code page.
TEST_F(Converted, BdfNamingItsPositionsIsLaidOutByThem) {
  // Positions 20h and C1h name A and Cyrillic a; every other one is "-".
  const auto named = [](int count, const std::string& c1) {
    std::vector<std::string> codes(256, "-");
    codes[0x20] = "41";
    codes[0xC1] = c1;
    std::string lines;
    for (int part = 0; part < 4; ++part) {
      lines += std::string(kBdfCodesProperties[part]) + " \"";
      for (int n = 0; n < (part == 3 ? count : 64); ++n) lines += (n ? " " : "") + codes[part * 64 + n];
      lines += "\"\n";
    }
    return lines;
  };
  struct Case {
    const char* what;
    std::string properties;
    bool followed;
  };
  const std::vector<Case> cases = {
      {"named", named(64, "430"), true},
      {"a position short", named(63, "430"), false},
      {"no character", named(64, "110000"), false},
      {"not hex", named(64, "43G"), false},
  };
  const std::vector<Mapping> koi8 = *codepagetable("koi8-r");
  for (const Case& c : cases) {
    std::string text = bdf(12, 4, "ISO10646", "1", {{65, 8, 1, 0, 11, {"FF"}}, {0x430, 8, 1, 0, 11, {"81"}}});
    text.replace(text.find("STARTPROPERTIES 5\n"), 18, "STARTPROPERTIES 9\n");
    text.insert(text.find("ENDPROPERTIES"), c.properties);
    for (const std::string container : {"bdf", "pcf"}) {
      SCOPED_TRACE(std::string(c.what) + " " + container);
      auto result = importfont(as(container, text), 16, &koi8);
      ASSERT_TRUE(std::holds_alternative<ImportedFont>(result));
      const ImportedFont& font = std::get<ImportedFont>(result);
      EXPECT_EQ(font.layout.has_value(), c.followed);
      EXPECT_EQ(font.rows[0x20][0], c.followed ? 0xFF : 0x00);
      EXPECT_EQ(font.rows[0x41][0], c.followed ? 0x00 : 0xFF);
      EXPECT_EQ(font.rows[0xC1][0], 0x81);  // where KOI8-R has it too
    }
  }
}

// A BDF is read by its own row's reader and every other face FreeType opens by FreeType's, so
// that each file is read once; the same glyphs come to the same font either way.
TEST_F(Converted, BdfIsReadByItsOwnReaderAndNoOther) {
  const std::string text = bdf(11, 3, "ISO10646", "1", kPlaced);
  const Reading frombdf = readbdf(bytesoftext(text), {14});
  ASSERT_EQ(frombdf.verdict, Verdict::read) << frombdf.reason;
  EXPECT_EQ(frombdf.font.layout.format, Format::freetype);
  EXPECT_EQ(frombdf.missing, 252);
  EXPECT_EQ(readfreetype(bytesoftext(text), {14}).verdict, Verdict::notmine);
  EXPECT_EQ(readbdf(bytesoftext("STARTFONT nonsense")).verdict, Verdict::notmine);
  for (const std::string container : {"pcf", "pcf.gz", "otb"}) {
    SCOPED_TRACE(container);
    const ByteVector bytes = as(container, text);
    EXPECT_EQ(readbdf(bytes, {14}).verdict, Verdict::notmine);
    const Reading other = readfreetype(bytes, {14});
    ASSERT_EQ(other.verdict, Verdict::read) << other.reason;
    if (container != "otb") {  // OTB maps code 0 to .notdef
      EXPECT_EQ(other.font, frombdf.font);
    }
  }
}

TEST_F(Converted, ErrorsAndNothingImported) {
  const ByteVector terminus = systemfont("/usr/share/fonts/opentype/terminus/terminus-normal.otb");
  struct Case {
    const char* what;
    ByteVector bytes;
    int height;
    ImportError error;
  };
  const Case cases[] = {
      {"no bytes", {}, 16, ImportError::unreadable},
      {"text", bytesoftext("hello, world\n"), 16, ImportError::unreadable},
      {"a cut OTB", ByteVector(terminus.begin(), terminus.begin() + 300), 16, ImportError::unreadable},
      {"only U+0000", bytesoftext(bdf(12, 4, "ISO10646", "1", {{0, 8, 1, 0, 0, {"FF"}}})), 16,
       ImportError::noglyphs},
      {"only a CJK glyph", bytesoftext(bdf(12, 4, "ISO10646", "1", {{0x4E00, 8, 1, 0, 0, {"FF"}}})), 16,
       ImportError::noglyphs},
      {"9 pixels wide", bytesoftext(bdf(12, 4, "ISO10646", "1", {{65, 9, 1, 0, 0, {"FF80"}, 9}})), 16,
       ImportError::toowide},
      {"left of the cell", bytesoftext(bdf(12, 4, "ISO10646", "1", {{65, 2, 1, -1, 0, {"C0"}}})), 16,
       ImportError::toowide},
      {"14 rows into 8", bytesoftext(bdf(11, 3, "ISO10646", "1", kPlaced)), 8, ImportError::nostrike},
      {"Terminus into 8", terminus, 8, ImportError::nostrike},
  };
  for (const Case& c : cases) EXPECT_EQ(errorof(c.bytes, c.height), c.error) << c.what;
  for (ImportError error :
       {ImportError::unreadable, ImportError::noglyphs, ImportError::toowide, ImportError::nostrike})
    EXPECT_NE(std::string(describe(error)), "");
}

TEST(DebianFonts, TerminusAsOtbIsTerminusAsPcf) {
  const ByteVector otb = systemfont("/usr/share/fonts/opentype/terminus/terminus-normal.otb");
  for (int height : {14, 16}) {
    SCOPED_TRACE(height);
    ImportedFont fromotb = imported(otb, height);
    ImportedFont frompcf = imported(
        systemfont("/usr/share/fonts/X11/misc/ter-u" + std::to_string(height) + "n_unicode.pcf.gz"), height);
    EXPECT_EQ(fromotb.missing, 0);
    EXPECT_EQ(frompcf.missing, 0);
    EXPECT_FALSE(fromotb.outline);
    EXPECT_EQ(fromotb.ppem, height);  // the strike of the height, not one of the others
    for (int code = 0; code < 256; ++code)
      EXPECT_EQ(fromotb.rows[code], frompcf.rows[code]) << "code " << code;
    // Terminus draws every code page 437 character but the blanks.
    for (int code = 1; code < 255; ++code) {
      if (code == 32) continue;
      EXPECT_NE(fromotb.rows[code], (std::array<uint8_t, 16>{})) << "code " << code;
    }
  }
}

TEST(DebianFonts, UnifontOutlinesAt16AreUnifontPcf) {
  ImportedFont outlines = imported(systemfont("/usr/share/fonts/opentype/unifont/unifont.otf"), 16);
  ImportedFont strike = imported(systemfont("/usr/share/fonts/X11/misc/unifont.pcf.gz"), 16);
  EXPECT_TRUE(outlines.outline);
  EXPECT_EQ(outlines.ppem, 16);
  EXPECT_FALSE(strike.outline);
  EXPECT_EQ(outlines.missing, 0);
  EXPECT_EQ(strike.missing, 0);
  for (int code = 0; code < 256; ++code) EXPECT_EQ(outlines.rows[code], strike.rows[code]) << "code " << code;
}

int lowestinkrow(const std::array<uint8_t, 16>& rows) {
  for (int row = 15; row >= 0; --row)
    if (rows[row]) return row;
  return -1;
}

// The small TrueType of tools/make_outline_seed.py: 1000 units an em, ascender 800, descender
// 200, advance 600; U+2588 a block over advance and line, 'A' a triangle on the baseline.
TEST_F(Converted, OutlinesAreSizedToTheCellAndCentredOnOneBaseline) {
  const std::string ttf = (dir_ / "outline.ttf").string();
  ASSERT_EQ(
      std::system(
          ("/usr/bin/python3 " MIRTAVON_SOURCE_DIR "/tools/make_outline_seed.py '" + ttf + "'").c_str()),
      0);
  struct Case {
    int height;
    int ppem;       // the advance (0.6 em) must fit 8 pixels, the line (1 em) the height
    int block_top;  // the line of ppem rows centred in the height
    uint8_t block;  // a row of the block: its advance centred in the 8 columns
  };
  for (const Case& c : {Case{8, 8, 0, 0x7C}, Case{14, 13, 0, 0xFF}, Case{16, 13, 1, 0xFF}}) {
    SCOPED_TRACE(c.height);
    ImportedFont font = imported(bytesof(ttf), c.height);
    EXPECT_TRUE(font.outline);
    EXPECT_EQ(font.ppem, c.ppem);
    EXPECT_EQ(font.missing, 252);
    EXPECT_EQ(font.cut_px, 0);
    for (int row = 0; row < 16; ++row) {
      const bool inblock = row >= c.block_top && row < c.block_top + c.ppem;
      EXPECT_EQ(font.rows[219][row], inblock ? c.block : 0x00) << "row " << row;
    }
    // 'A' stands on the baseline, the line's bottom row less the descender's 0.2 em.
    EXPECT_EQ(lowestinkrow(font.rows['A']), c.block_top + c.ppem - 1 - (c.ppem * 2 + 5) / 10);
    EXPECT_EQ(font.rows[' '], (std::array<uint8_t, 16>{}));
  }
}

// Writes the 256 glyphs as a 16 x 16 sheet, each pixel 3 x 3, on a grid of grey cells.
void writesheet(const ImportedFont& font, const fs::path& path) {
  constexpr int kScale = 3, kCell = 10;
  const int width = 16 * kCell * kScale, height = 16 * (font.height + 2) * kScale;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0x404040);
  for (int code = 0; code < 256; ++code)
    for (int row = 0; row < font.height; ++row)
      for (int col = 0; col < 8; ++col)
        for (int dy = 0; dy < kScale; ++dy)
          for (int dx = 0; dx < kScale; ++dx) {
            const int x = ((code % 16) * kCell + 1 + col) * kScale + dx;
            const int y = ((code / 16) * (font.height + 2) + 1 + row) * kScale + dy;
            const bool lit = (font.rows[code][row] >> (7 - col)) & 1;
            pixels[static_cast<size_t>(y) * width + x] = lit ? 0xFFFFFF : 0x000080;
          }
  ASSERT_TRUE(platform::write_png(path.c_str(), pixels.data(), width, height));
}

// An outline font made crisp: every glyph found and inside the cell, on one baseline. The
// sheets stay in the temporary folder to be looked at.
TEST(DebianFonts, DejaVuSansMonoFitsTheCell) {
  const ByteVector ttf = systemfont("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
  const fs::path sheets = fs::temp_directory_path() / "mirtavon-outline-sheets";
  fs::create_directories(sheets);
  for (int height : {8, 14, 16}) {
    SCOPED_TRACE(height);
    ImportedFont font = imported(ttf, height);
    EXPECT_TRUE(font.outline);
    EXPECT_EQ(font.missing, 0);
    EXPECT_EQ(font.cut_px, 0);
    for (int row = height; row < 16; ++row)
      for (int code = 0; code < 256; ++code) ASSERT_EQ(font.rows[code][row], 0);
    for (const char* text : {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", "0123456789"})
      for (const char* c = text; *c; ++c) EXPECT_NE(lowestinkrow(font.rows[*c]), -1) << *c;
    const int baseline = lowestinkrow(font.rows['H']);
    for (char c : std::string("EFHILTXZ0123456789"))
      EXPECT_EQ(lowestinkrow(font.rows[c]), baseline) << c << " stands on the line H stands on";
    for (char c : std::string("gjpqy")) EXPECT_GT(lowestinkrow(font.rows[c]), baseline) << c;
    const fs::path sheet = sheets / ("DejaVuSansMono-" + std::to_string(height) + ".png");
    writesheet(font, sheet);
    std::cout << "sheet: " << sheet.string() << "\n";
  }
}

}  // namespace

// ---- The reader in the list of formats ----

// A font of 256 different glyphs over the whole cell, as the editor keeps one.
Font patternfont(int height) {
  Font font;
  font.height_px = height;
  for (int code = 0; code < 256; ++code)
    for (int row = 0; row < height; ++row)
      font.bitmaps.push_back(static_cast<uint8_t>((code * 37 + row * 11) ^ (row == 0 ? 0x81 : 0)));
  return font;
}

TEST_F(Converted, EditorsBdfComesBackThroughFonttosfnt) {
  for (int height : {8, 14, 16}) {
    SCOPED_TRACE(height);
    const Font source = patternfont(height);
    WriteResult bdffile = writebdf(source, "pattern");
    ASSERT_TRUE(bdffile.ok()) << bdffile.reason;
    const std::string text(bdffile.bytes.begin(), bdffile.bytes.end());
    for (const std::string container : {"bdf", "otb"}) {
      SCOPED_TRACE(container);
      Reading read = readformat(as(container, text), {height});
      ASSERT_EQ(read.verdict, Verdict::read) << read.reason;
      EXPECT_EQ(read.font.layout.format, Format::freetype);
      EXPECT_EQ(read.missing, 0);
      ASSERT_EQ(read.font.height_px, height);
      ASSERT_EQ(read.font.bitmaps.size(), source.bitmaps.size());
      const int first = container == "otb" ? 1 : 0;  // OTB maps code 0 to .notdef
      for (int code = first; code < 256; ++code)
        for (int row = 0; row < height; ++row)
          ASSERT_EQ(read.font.bitmaps[code * height + row], source.bitmaps[code * height + row])
              << "code " << code << " row " << row;
    }
  }
}

// A BDF the editor writes of any table reads back in the font's own layout: each glyph with a
// character of its own where it was, every other one empty; one whose positions name no glyph
// at all says so.
TEST(EditorsBdf, ReadsBackAsTheFontItWasWrittenFrom) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, char32_t>> table;  // glyph, its one character
  };
  const Case cases[] = {
      {"only glyph 0, as A", {{0, U'A'}}},
      {"only glyph 0, as U+0000", {{0, U'\0'}}},
      {"glyph 0 and a Cyrillic letter", {{0, U'\0'}, {0xC1, U'\x430'}}},
      {"a character two glyphs claim", {{5, U'B'}, {6, U'B'}, {7, U'C'}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Font source = patternfont(16);
    source.unicode = std::vector<Mapping>(256);
    std::vector<uint8_t> expected(source.bitmaps.size(), 0);
    std::vector<Mapping> layout(256);
    std::set<char32_t> taken;
    for (const auto& [code, ch] : c.table) {
      (*source.unicode)[code].chars.push_back(ch);
      if (!taken.insert(ch).second) continue;
      layout[code].chars.push_back(ch);
      std::copy_n(source.bitmaps.begin() + code * 16, 16, expected.begin() + code * 16);
    }
    const WriteResult written = writebdf(source, "one");
    ASSERT_TRUE(written.ok()) << written.reason;
    const Reading back = readformat(written.bytes, {16});
    ASSERT_EQ(back.verdict, Verdict::read) << back.reason;
    EXPECT_EQ(back.font.bitmaps, expected);
    EXPECT_EQ(back.font.unicode, layout);
  }

  // Past the 256 positions a BDF names, the only glyph has no place.
  Font beyond = patternfont(16);
  beyond.count = 300;
  beyond.bitmaps.resize(300 * 16, 0x3C);
  beyond.unicode = std::vector<Mapping>(300);
  (*beyond.unicode)[280].chars = {U'A'};
  const WriteResult written = writebdf(beyond, "beyond");
  ASSERT_TRUE(written.ok()) << written.reason;
  const Reading back = readformat(written.bytes, {16});
  EXPECT_EQ(back.verdict, Verdict::bad);
  EXPECT_EQ(back.reason, "no glyph for any of the characters its positions name");
}

TEST_F(Converted, ReaderListTakesFreeTypeFontsBeforeRawOnes) {
  // A BDF of exactly a raw font's size is still a BDF.
  std::string text = bdf(11, 3, "ISO10646", "1", kPlaced);
  text.insert(text.find('\n') + 1, "COMMENT " + std::string(4096 - text.size() - 9, 'x') + "\n");
  ASSERT_EQ(text.size(), 4096u);
  Reading read = readformat(bytesoftext(text), {14});
  ASSERT_EQ(read.verdict, Verdict::read) << read.reason;
  EXPECT_EQ(read.font.layout.format, Format::freetype);
  EXPECT_EQ(read.font.height_px, 14);
  EXPECT_EQ(read.font.bitmaps[65 * 14], 0x80);

  // A gzipped PCF is read at the height asked for, and keeps that it was gzipped.
  for (int height : {14, 16}) {
    Reading pcf = readformat(systemfont("/usr/share/fonts/X11/misc/ter-u14n_unicode.pcf.gz"), {height});
    ASSERT_EQ(pcf.verdict, Verdict::read) << pcf.reason;
    EXPECT_EQ(pcf.font.height_px, height);
    EXPECT_TRUE(pcf.font.layout.gzip);
  }

  // FreeType's errors are the reader's reasons; bytes it cannot open are not its.
  Reading wide = readformat(bytesoftext(bdf(12, 4, "ISO10646", "1", {{65, 9, 1, 0, 0, {"FF80"}, 9}})));
  EXPECT_EQ(wide.verdict, Verdict::bad);
  EXPECT_EQ(wide.reason, describe(ImportError::toowide));
  EXPECT_EQ(readfreetype(bytesoftext("STARTFONT nonsense"), {16}).verdict, Verdict::notmine);
  Reading raw = readformat(ByteVector(4096, 0x18));
  ASSERT_EQ(raw.verdict, Verdict::read);
  EXPECT_EQ(raw.font.layout.format, Format::raw);
  EXPECT_FALSE(writeformat(read.font, Format::freetype, {}).ok());
}
