// The font formats, checked against the tools Debian ships for them: kbd's psfgettable and
// psfxtable for PSF, bdf2psf, bdftopcf and fonttosfnt for BDF, Python's PIL for PNG sheets,
// gcc and g++ for C headers; the console fonts of console-setup-linux and console-data as
// real files to read and write back; and damaged files of every kind that must be refused.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "font/formats/formats.h"
#include "platform/codecs/compress.h"
#include "support/filebytes.h"

using namespace font;
namespace fs = std::filesystem;

using testing_support::bytesof;
using testing_support::put;
using testing_support::textof;

namespace {

using ByteVector = std::vector<uint8_t>;

// A folder of the test's own, removed with it.
class Folder {
 public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "mirtavon-formats-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~Folder() { fs::remove_all(path_); }
  fs::path operator/(const std::string& name) const { return path_ / name; }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

struct Ran {
  int status;
  std::string out;
  std::string err;
};

// Runs a shell command in folder, with its standard output and error caught.
Ran sh(const Folder& folder, const std::string& command) {
  const std::string line = "cd '" + folder.path().string() + "' && { " + command + " ; } >.out 2>.err";
  const int status = std::system(line.c_str());
  Ran ran{WIFEXITED(status) ? WEXITSTATUS(status) : -1, textof(folder / ".out"), textof(folder / ".err")};
  fs::remove(folder / ".out");
  fs::remove(folder / ".err");
  return ran;
}

// 256 glyphs of height rows, each different from every other and from its neighbours' rows.
Font patternfont(int height) {
  Font font;
  font.height_px = height;
  for (int code = 0; code < 256; ++code)
    for (int r = 0; r < height; ++r)
      font.bitmaps.push_back(static_cast<uint8_t>(code * 37 + r * 11 + (code >> 3)));
  return font;
}

WriteOptions gzipped() {
  WriteOptions options;
  options.gzip = true;
  return options;
}
WriteOptions scaled(int scale) {
  WriteOptions options;
  options.png_scale = scale;
  return options;
}
WriteOptions named(const std::string& name) {
  WriteOptions options;
  options.name = name;
  return options;
}

Font readok(const ByteVector& bytes) {
  Reading reading = readformat(bytes);
  EXPECT_EQ(reading.verdict, Verdict::read) << reading.reason;
  return reading.font;
}

ByteVector writeok(const Font& font, Format format, WriteOptions options = {}) {
  WriteResult written = writeformat(font, format, options);
  EXPECT_TRUE(written.ok()) << written.reason;
  return written.bytes;
}

// The table psfgettable prints: glyph -> its characters and sequences as they appear.
std::map<int, std::string> psftable(const std::string& listing) {
  std::map<int, std::string> table;
  std::istringstream lines(listing);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    const auto tab = line.find('\t');
    table[std::stoi(line.substr(0, tab), nullptr, 16)] = line.substr(tab + 1);
  }
  return table;
}

std::string hex(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04x", static_cast<unsigned>(c));
  return text;
}

// Our table in psfgettable's words: characters, then each sequence, its parts after commas.
std::map<int, std::string> listed(const std::vector<Mapping>& table) {
  std::map<int, std::string> out;
  for (std::size_t code = 0; code < table.size(); ++code) {
    std::vector<std::string> words;
    for (char32_t c : table[code].chars) words.push_back(hex(c));
    for (const std::u32string& sequence : table[code].sequences) {
      std::string joined;
      for (char32_t c : sequence) {
        if (!joined.empty()) joined += ", ";
        joined += hex(c);
      }
      words.push_back(joined);
    }
    std::string line;
    for (const std::string& word : words) {
      if (!line.empty()) line += ' ';
      line += word;
    }
    if (!line.empty()) out[static_cast<int>(code)] = line;
  }
  return out;
}

std::vector<fs::path> consolefonts() {
  std::vector<fs::path> paths;
  for (const auto& entry : fs::directory_iterator("/usr/share/consolefonts"))
    if (entry.path().string().ends_with(".psf.gz") || entry.path().string().ends_with(".psfu.gz"))
      paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace

// Every format that can be read back gives the same glyphs, height and table it was given.
TEST(Formats, WrittenFontsReadBackTheSame) {
  struct Case {
    Format format;
    WriteOptions options;
    int height;
  };
  const std::vector<Case> cases = {
      {Format::raw, {}, 8},          {Format::raw, {}, 14},  {Format::raw, {}, 16},
      {Format::psf1, {}, 14},        {Format::psf2, {}, 16}, {Format::psf2, gzipped(), 8},
      {Format::psf1, gzipped(), 16}, {Format::png, {}, 14},  {Format::png, scaled(3), 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "format " << static_cast<int>(c.format) << " height " << c.height);
    Font font = patternfont(c.height);
    if (c.format == Format::psf1 || c.format == Format::psf2) font.unicode = cp437table();
    Font back = readok(writeok(font, c.format, c.options));
    EXPECT_EQ(back.width_px, 8);
    EXPECT_EQ(back.height_px, c.height);
    EXPECT_EQ(back.count, 256);
    EXPECT_EQ(back.bitmaps, font.bitmaps);
    EXPECT_EQ(back.unicode, font.unicode);
    EXPECT_EQ(back.layout.format, c.format);
    EXPECT_EQ(back.layout.gzip, c.options.gzip);
    if (c.format == Format::png) {
      EXPECT_EQ(back.layout.png.scale, c.options.png_scale);
    }
  }
}

// The headers laid out field by field, and a table with a sequence as kbd reads it.
TEST(Formats, PsfHeadersAndTablesAsKbdReadsThem) {
  Folder folder;
  Font font = patternfont(16);
  font.unicode = cp437table();
  (*font.unicode)[65].sequences.push_back({U'A', 0x0301});  // A with a combining acute
  (*font.unicode)[200].chars.push_back(0x1F600);            // beyond the BMP: PSF2 only

  const ByteVector psf2 = writeok(font, Format::psf2);
  const ByteVector header2 = {0x72, 0xB5, 0x4A, 0x86, 0,  0, 0, 0, 32, 0, 0, 0, 1, 0, 0, 0,
                              0,    1,    0,    0,    16, 0, 0, 0, 16, 0, 0, 0, 8, 0, 0, 0};
  EXPECT_EQ(ByteVector(psf2.begin(), psf2.begin() + 32), header2);
  EXPECT_EQ(ByteVector(psf2.begin() + 32, psf2.begin() + 32 + 4096), font.bitmaps);

  EXPECT_FALSE(writeformat(font, Format::psf1, {}).ok());  // U+1F600 has no place in PSF1
  (*font.unicode)[200].chars.pop_back();
  const ByteVector psf1 = writeok(font, Format::psf1);
  EXPECT_EQ(ByteVector(psf1.begin(), psf1.begin() + 4), (ByteVector{0x36, 0x04, 0x04, 16}));

  (*font.unicode)[200].chars.push_back(0x1F600);
  put(folder / "two.psf", psf2);
  (*font.unicode)[200].chars.pop_back();
  put(folder / "one.psf", psf1);
  for (const char* name : {"one.psf", "two.psf"}) {
    SCOPED_TRACE(name);
    Ran got = sh(folder, std::string("psfgettable ") + name);
    ASSERT_EQ(got.status, 0) << got.err;
    std::map<int, std::string> expected = listed(*font.unicode);
    if (std::string(name) == "two.psf") expected[200] += " U+1f600";
    EXPECT_EQ(psftable(got.out), expected);
    Ran copied = sh(folder, std::string("psfxtable -i ") + name + " -o copy.psf");
    EXPECT_EQ(copied.status, 0) << copied.err;
    EXPECT_EQ(copied.err, "");
  }
}

// Every PSF console font Debian ships reads, and writes back to the same uncompressed bytes;
// those that fit the editor (256 glyphs, 8 wide, 8, 14 or 16 high) are among them.
TEST(Formats, ConsoleFontsWriteBackByteForByte) {
  const std::vector<fs::path> paths = consolefonts();
  ASSERT_FALSE(paths.empty()) << "console-setup-linux is not installed";
  std::set<int> editable_heights;
  for (const fs::path& path : paths) {
    SCOPED_TRACE(path.string());
    const ByteVector file = bytesof(path);
    platform::Inflated plain = platform::gunzip(file.data(), file.size(), kMaxInflatedBytes);
    ASSERT_EQ(plain.error, "");
    Font font = readok(file);
    EXPECT_TRUE(font.layout.gzip);
    WriteResult written = writeformat(font, font.layout.format, {});
    ASSERT_TRUE(written.ok()) << written.reason;
    EXPECT_TRUE(written.bytes == plain.bytes);
    if (font.count == 256 && font.width_px == 8 &&
        (font.height_px == 8 || font.height_px == 14 || font.height_px == 16))
      editable_heights.insert(font.height_px);
  }
  EXPECT_EQ(editable_heights, (std::set<int>{8, 14, 16}));
}

// console-data's default font: its table is the one kbd lists, and our own code page 437 table
// is kbd's cp437 map, less the one stand-in that would give "¥" a second glyph.
TEST(Formats, DefaultConsoleFontAndCodePage437Table) {
  Folder folder;
  const ByteVector file = bytesof("/usr/share/consolefonts/default8x16.psf.gz");
  ASSERT_FALSE(file.empty()) << "console-data is not installed";
  Font font = readok(file);
  EXPECT_EQ(font.height_px, 16);
  ASSERT_TRUE(font.unicode.has_value());
  Ran listing =
      sh(folder, "zcat /usr/share/consolefonts/default8x16.psf.gz >plain.psf && psfgettable plain.psf");
  ASSERT_EQ(listing.status, 0) << listing.err;
  EXPECT_EQ(listed(*font.unicode), psftable(listing.out));

  Ran sfm = sh(folder, "zcat /usr/share/consoletrans/cp437.sfm.gz");
  ASSERT_EQ(sfm.status, 0) << sfm.err;
  std::map<int, std::set<std::string>> kbd;
  std::istringstream lines(sfm.out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string code, c;
    words >> code;
    while (words >> c) {
      std::transform(c.begin() + 2, c.end(), c.begin() + 2, ::tolower);
      kbd[std::stoi(code, nullptr, 16)].insert(c);
    }
  }
  kbd[0x7C].erase("U+00a5");
  kbd[0x5F].erase("U+f804");  // a private-use stand-in: no character of Unicode's
  const std::vector<Mapping> ours = cp437table();
  for (int code = 0; code < 256; ++code) {
    std::set<std::string> mine;
    for (char32_t c : ours[static_cast<std::size_t>(code)].chars) mine.insert(hex(c));
    EXPECT_EQ(mine, kbd[code]) << "code " << code;
  }
}

// BDF that X's tools take without a word, and that bdf2psf turns back into the same glyphs.
TEST(Formats, BdfForXToolsAndBdf2psf) {
  Folder folder;
  for (int height : {8, 14, 16}) {
    SCOPED_TRACE(height);
    Font font = patternfont(height);
    put(folder / "font.bdf", writeok(font, Format::bdf, named("font")));
    const std::string bdf = textof(folder / "font.bdf");
    for (const char* property : {"CHARSET_REGISTRY \"ISO10646\"\n", "CHARSET_ENCODING \"1\"\n",
                                 "SPACING \"C\"\n", "AVERAGE_WIDTH 80\n", "DEFAULT_CHAR 65533\n",
                                 "FONT_ASCENT ", "FONT_DESCENT ", "PIXEL_SIZE ", "POINT_SIZE "})
      EXPECT_NE(bdf.find(property), std::string::npos) << property;
    EXPECT_NE(bdf.find("FONTBOUNDINGBOX 8 " + std::to_string(height) + " "), std::string::npos);

    Ran pcf = sh(folder, "bdftopcf -o font.pcf font.bdf");
    EXPECT_EQ(pcf.status, 0);
    EXPECT_EQ(pcf.err, "");
    Ran otb = sh(folder, "fonttosfnt -o font.otb font.bdf");
    EXPECT_EQ(otb.status, 0) << otb.err;
    EXPECT_GT(fs::file_size(folder / "font.otb"), 0u);

    // bdf2psf keeps the glyphs of the characters a symbol list names, in its order: every
    // glyph's own character (U+0000 is bdf2psf's mark of a missing one and stays out) and a
    // few stand-ins.
    std::string symbols;
    for (int code = 1; code < 256; ++code)
      symbols += hex(cp437table()[static_cast<std::size_t>(code)].chars[0]) + "\n";
    for (char32_t c : {char32_t{0x00C0}, char32_t{0x03B2}, char32_t{0xFFFD}}) symbols += hex(c) + "\n";
    put(folder / "symbols.set", symbols);
    put(folder / "none.equivalents", std::string());
    Ran back = sh(folder, "bdf2psf --fb font.bdf none.equivalents symbols.set 512 back.psf");
    ASSERT_EQ(back.status, 0) << back.err;
    Font psf = readok(bytesof(folder / "back.psf"));
    ASSERT_EQ(psf.height_px, height);
    ASSERT_TRUE(psf.unicode.has_value());
    const std::vector<Mapping> cp437 = cp437table();
    int compared = 0;
    for (int glyph = 0; glyph < psf.count; ++glyph)
      for (char32_t c : (*psf.unicode)[static_cast<std::size_t>(glyph)].chars) {
        const auto code = std::find_if(cp437.begin(), cp437.end(),
                                       [c](const Mapping& m) {
                                         return std::find(m.chars.begin(), m.chars.end(), c) != m.chars.end();
                                       }) -
                          cp437.begin();
        ASSERT_LT(code, 256) << hex(c);
        const auto at = [height](int n) { return static_cast<std::ptrdiff_t>(n) * height; };
        EXPECT_TRUE(std::equal(psf.bitmaps.begin() + at(glyph), psf.bitmaps.begin() + at(glyph + 1),
                               font.bitmaps.begin() + at(static_cast<int>(code))))
            << hex(c);
        ++compared;
      }
    EXPECT_EQ(compared, 258);
  }
}

// PSF to BDF and back keeps the table: every glyph's characters and sequences, in their order,
// as psfgettable lists them in both PSFs, for Debian's fonts of several characters a glyph and
// a font with sequences, one glyph's entry long enough for several properties; in the PCF
// bdftopcf makes of the BDF too.
TEST(Formats, PsfThroughBdfKeepsItsTable) {
  Folder folder;
  Font fixture = patternfont(16);
  fixture.unicode = cp437table();
  (*fixture.unicode)[0x8F].sequences = {{U'A', 0x030A}, {U'A'}, {}};  // a sequence of one, and none
  (*fixture.unicode)[0x41].sequences = {{U'A', 0x0301, 0x0323}};
  for (char32_t c = 0xE000; c < 0xE030; ++c) (*fixture.unicode)[0xC4].chars.push_back(c);
  put(folder / "fixture.psf", writeok(fixture, Format::psf2));
  const std::string fonts[] = {"/usr/share/consolefonts/Lat15-Terminus16.psf.gz",
                               "/usr/share/consolefonts/Lat2-Fixed14.psf.gz",
                               (folder / "fixture.psf").string()};
  for (const std::string& name : fonts) {
    SCOPED_TRACE(name);
    const Font font = readok(bytesof(name));
    ASSERT_TRUE(font.unicode.has_value());
    ASSERT_EQ(sh(folder, "zcat -f '" + name + "' >in.psf").status, 0);
    put(folder / "font.bdf", writeok(font, Format::bdf, named("font")));
    ASSERT_EQ(sh(folder, "bdftopcf -o font.pcf font.bdf").err, "");
    for (const char* bdf : {"font.bdf", "font.pcf"}) {
      SCOPED_TRACE(bdf);
      const Reading back = readformat(bytesof(folder / bdf), {font.height_px});
      ASSERT_EQ(back.verdict, Verdict::read) << back.reason;
      EXPECT_EQ(back.font.bitmaps, font.bitmaps);
      EXPECT_EQ(back.font.unicode, font.unicode);
      put(folder / "back.psf", writeok(back.font, font.layout.format));
      const Ran in = sh(folder, "psfgettable in.psf"), out = sh(folder, "psfgettable back.psf");
      ASSERT_EQ(in.status, 0) << in.err;
      EXPECT_EQ(psftable(out.out), psftable(in.out));
    }
  }
}

// Sheets as PIL sees ours, and sheets PIL makes in other shapes as we read them.
TEST(Formats, PngSheetsWithPil) {
  Folder folder;
  Font font = patternfont(14);
  put(folder / "one.png", writeok(font, Format::png));
  put(folder / "three.png", writeok(font, Format::png, scaled(3)));
  // Glyph 65 sits in sheet column 1, row 4; its row 2, pixel 1 (bit 6) is at (8 + 1, 4 * 14 + 2).
  const bool lit = font.bitmaps[65 * 14 + 2] & 0x40;
  Ran looked = sh(folder,
                  "/usr/bin/python3 -c \"from PIL import Image\n"
                  "for n, s in (('one.png', 1), ('three.png', 3)):\n"
                  "  im = Image.open(n); print(im.size, im.mode, im.getpixel((9 * s, 58 * s)))\"");
  ASSERT_EQ(looked.status, 0) << looked.err;
  const std::string value = lit ? "0" : "255";
  EXPECT_EQ(looked.out, "(128, 224) L " + value + "\n(384, 672) L " + value + "\n");

  // PIL draws glyph 1 light on dark at scale 2, in RGB and in a palette, and an 8-row font.
  Ran drawn = sh(
      folder,
      "/usr/bin/python3 -c \"from PIL import Image\n"
      "im = Image.new('RGB', (256, 512), (0, 0, 128))\n"
      "for x in range(2): im.putpixel((16 + x, 0), (255, 255, 0)); im.putpixel((16 + x, 1), (255, 255, 0))\n"
      "im.save('rgb.png'); im.convert('P', palette=Image.ADAPTIVE, colors=2).save('palette.png')\"");
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  for (const char* name : {"rgb.png", "palette.png"}) {
    SCOPED_TRACE(name);
    Font sheet = readok(bytesof(folder / name));
    EXPECT_EQ(sheet.height_px, 16);
    EXPECT_EQ(sheet.layout.png.scale, 2);
    EXPECT_TRUE(sheet.layout.png.light_on_dark);
    ByteVector expected(4096, 0);
    expected[16] = 0x80;  // glyph 1, row 1, column 1
    EXPECT_EQ(sheet.bitmaps, expected);
  }
}

// Sheets of any ink read back as written: a sheet on which the glyphs' colour has as many
// pixels as the ground or more says which colour its ground is in a tEXt chunk, and only such
// a sheet; PIL sees the chunk and the pixels as drawn.
TEST(Formats, PngSheetsOfAnyInkReadBackTheSame) {
  Folder folder;
  const auto filled = [](int height, const std::function<uint8_t(int)>& row) {
    Font font = patternfont(height);
    for (std::size_t n = 0; n < font.bitmaps.size(); ++n) font.bitmaps[n] = row(static_cast<int>(n));
    return font;
  };
  const auto lightondark = [](Font font) {
    font.layout.format = Format::png;
    font.layout.png.light_on_dark = true;
    return font;
  };
  struct Case {
    const char* name;
    Font font;
    bool says;  // the sheet has the chunk
  };
  const std::vector<Case> cases = {
      {"sparse", patternfont(16), false},
      {"empty", filled(8, [](int) { return 0x00; }), false},
      {"full", filled(14, [](int) { return 0xFF; }), true},
      {"dense", filled(16, [](int n) { return static_cast<uint8_t>(~(n * 37 + n / 16)); }), true},
      // Half the pixels lit, the first of them ground: the majority rule still reads it.
      {"half, ground first", filled(8, [](int) { return 0x0F; }), false},
      {"half, ink first", filled(8, [](int) { return 0xF0; }), true},
      {"full, light on dark", lightondark(filled(16, [](int) { return 0xFF; })), true},
      {"sparse, light on dark", lightondark(patternfont(8)), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ByteVector sheet = writeok(c.font, Format::png, scaled(2));
    const Font back = readok(sheet);
    EXPECT_EQ(back.bitmaps, c.font.bitmaps);
    EXPECT_EQ(back.height_px, c.font.height_px);
    EXPECT_EQ(back.layout.png.light_on_dark, c.font.layout.png.light_on_dark);
    EXPECT_EQ(writeok(back, Format::png, scaled(2)), sheet);  // saved unchanged, the same bytes

    put(folder / "sheet.png", sheet);
    // The picture PIL sees, pixel for pixel, and the chunk.
    Ran looked = sh(folder,
                    "/usr/bin/python3 -c \"from PIL import Image\n"
                    "im = Image.open('sheet.png'); open('pixels.bin', 'wb').write(im.tobytes())\n"
                    "print(im.mode, im.size, im.text.get('MIRTAVON ground'))\"");
    ASSERT_EQ(looked.status, 0) << looked.err;
    const int height = c.font.height_px;
    const bool light = c.font.layout.png.light_on_dark;
    const std::string ground = !c.says ? "None" : light ? "dark" : "light";
    EXPECT_EQ(looked.out, "L (256, " + std::to_string(32 * height) + ") " + ground + "\n");
    ByteVector drawn;
    for (int y = 0; y < 32 * height; ++y)
      for (int x = 0; x < 256; ++x) {
        const int code = y / 2 / height * 16 + x / 2 / 8;
        const bool lit =
            c.font.bitmaps[static_cast<std::size_t>(code * height + y / 2 % height)] & (0x80 >> (x / 2 % 8));
        drawn.push_back(lit == light ? 255 : 0);
      }
    EXPECT_TRUE(bytesof(folder / "pixels.bin") == drawn);
  }
}

// A sheet of another program that names its ground is read by it, whatever its colours, even
// with a single colour; one that names it in words the reader does not know is read by the
// majority rule.
TEST(Formats, PngSheetsThatNameTheirGround) {
  Folder folder;
  // Glyph 0 empty, every other glyph full, in two colours of RGB, at scale 1, 16 rows.
  Ran made = sh(folder,
                "/usr/bin/python3 -c \"from PIL import Image, PngImagePlugin\n"
                "for name, ground, ink, said in (\n"
                "    ('light.png', (250, 240, 200), (20, 0, 90), 'light'),\n"
                "    ('dark.png', (0, 0, 128), (255, 255, 0), 'dark'),\n"
                "    ('odd.png', (255, 255, 255), (0, 0, 0), 'pale'),\n"
                "    ('onecolour.png', (255, 255, 255), (255, 255, 255), 'dark')):\n"
                "  im = Image.new('RGB', (128, 256), ink)\n"
                "  for y in range(16):\n"
                "    for x in range(8): im.putpixel((x, y), ground)\n"
                "  info = PngImagePlugin.PngInfo(); info.add_text('MIRTAVON ground', said)\n"
                "  im.save(name, pnginfo=info)\"");
  ASSERT_EQ(made.status, 0) << made.err;
  ByteVector dense(4096, 0xFF), inverted(4096, 0);
  std::fill_n(dense.begin(), 16, 0);
  std::fill_n(inverted.begin(), 16, 0xFF);
  struct Case {
    const char* name;
    ByteVector bitmaps;
    bool light_on_dark;
  };
  const std::vector<Case> cases = {
      {"light.png", dense, false},
      {"dark.png", dense, true},
      {"odd.png", inverted, true},  // "pale" says nothing: the ink has most pixels
      {"onecolour.png", ByteVector(4096, 0xFF), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Font sheet = readok(bytesof(folder / c.name));
    EXPECT_EQ(sheet.bitmaps, c.bitmaps);
    EXPECT_EQ(sheet.layout.png.light_on_dark, c.light_on_dark);
  }
}

// A C header that compiles as C and C++ with every warning an error, and holds the glyphs.
TEST(Formats, CHeaderCompilesAndHoldsTheGlyphs) {
  Folder folder;
  Font font = patternfont(8);
  put(folder / "9 my-font.h", writeok(font, Format::c, named("9 my-font")));
  const std::string header = textof(folder / "9 my-font.h");
  EXPECT_NE(header.find("_9_my_font[256][8]"), std::string::npos);
  EXPECT_NE(header.find("/*  65 0x41 'A' */"), std::string::npos);
  EXPECT_NE(header.find("/*   1 0x01 '\u263A' */"), std::string::npos);
  put(folder / "use.c",
      "#include <stdio.h>\n#include \"9 my-font.h\"\n"
      "int main(void) { for (int c = 0; c < 256; ++c) for (int r = 0; r < 8; ++r)"
      " putchar(_9_my_font[c][r]); return 0; }\n");
  fs::copy(folder / "use.c", folder / "use.cpp");
  for (const char* compiler : {"gcc -std=c99", "g++"}) {
    SCOPED_TRACE(compiler);
    const std::string source = std::string(compiler) == "g++" ? "use.cpp" : "use.c";
    Ran built = sh(folder, std::string(compiler) + " -Wall -Wextra -Werror -o use " + source);
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_EQ(built.err, "");
    sh(folder, "./use >glyphs.bin");
    EXPECT_EQ(bytesof(folder / "glyphs.bin"), font.bitmaps);
  }
  const std::vector<std::pair<std::string, std::string>> names = {
      {"font", "font"}, {"8x16", "_8x16"}, {"my font.v2", "my_font_v2"}, {"é", "__"}, {"", "_"}};
  for (const auto& [name, id] : names) EXPECT_EQ(cidentifier(name), id) << name;
}

// A C header under its guard: included twice in one file and from two files linked into one
// program (one of which never uses the glyphs), it builds with every warning an error.
TEST(Formats, CHeaderIncludedFromTwoFilesLinks) {
  Folder folder;
  put(folder / "int.h", writeok(patternfont(8), Format::c, named("int")));
  const std::string header = textof(folder / "int.h");
  EXPECT_EQ(header.rfind("#ifndef MIRTAVON_INT_H\n#define MIRTAVON_INT_H\n", 0), 0u) << header.substr(0, 80);
  EXPECT_NE(header.find("static const unsigned char int_[256][8] = {"), std::string::npos);
  put(folder / "a.c", "#include \"int.h\"\n#include \"int.h\"\nint first(void) { return int_[65][0]; }\n");
  put(folder / "b.c",
      "#include \"int.h\"\nint first(void);\nint main(void) { return first() == int_[65][0] ? 0 : 1; }\n");
  put(folder / "c.c", "#include \"int.h\"\nint unused(void) { return 0; }\n");
  Ran built = sh(folder, "gcc -std=c99 -Wall -Wextra -Werror -o use a.c b.c c.c");
  ASSERT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(sh(folder, "./use").status, 0);
}

// A header named after any word of C, C++ or GCC ("int.h") gets the name with a '_' after it
// and compiles in every mode of both languages, all of them in one program.
TEST(Formats, CHeadersNamedAfterKeywordsCompile) {
  Folder folder;
  const std::vector<std::string> words = {
      // C to C23
      "auto", "break", "case", "char", "const", "continue", "default", "do", "double", "else", "enum",
      "extern", "float", "for", "goto", "if", "inline", "int", "long", "register", "restrict", "return",
      "short", "signed", "sizeof", "static", "struct", "switch", "typedef", "union", "unsigned", "void",
      "volatile", "while", "_Alignas", "_Alignof", "_Atomic", "_Bool", "_Complex", "_Generic", "_Imaginary",
      "_Noreturn", "_Static_assert", "_Thread_local", "_Pragma", "_BitInt", "_Decimal32", "_Decimal64",
      "_Decimal128", "alignas", "alignof", "bool", "constexpr", "false", "nullptr", "static_assert",
      "thread_local", "true", "typeof", "typeof_unqual",
      // C++ to C++23, its operators' other spellings among them
      "and", "and_eq", "asm", "bitand", "bitor", "catch", "char8_t", "char16_t", "char32_t", "class", "compl",
      "concept", "const_cast", "consteval", "constinit", "co_await", "co_return", "co_yield", "decltype",
      "delete", "dynamic_cast", "explicit", "export", "friend", "mutable", "namespace", "new", "noexcept",
      "not", "not_eq", "operator", "or", "or_eq", "private", "protected", "public", "reinterpret_cast",
      "requires", "static_cast", "template", "this", "throw", "try", "typeid", "typename", "using", "virtual",
      "wchar_t", "xor", "xor_eq",
      // GCC's own words and the macros it defines
      "__asm__", "__attribute__", "__extension__", "__int128", "__restrict", "__label__", "__typeof__",
      "__func__", "__LINE__", "__FILE__", "__STDC__", "__cplusplus", "linux", "unix"};
  std::string includes, uses;
  for (const std::string& word : words) {
    put(folder / (word + ".h"), writeok(patternfont(8), Format::c, named(word)));
    EXPECT_NE(textof(folder / (word + ".h")).find("const unsigned char " + word + "_[256][8]"),
              std::string::npos)
        << word;
    includes += "#include \"" + word + ".h\"\n";
    uses += " + " + word + "_[65][0]";
  }
  put(folder / "use.c", includes + "int main(void) { return 0" + uses + "; }\n");
  fs::copy(folder / "use.c", folder / "use.cpp");
  for (const char* compiler :
       {"gcc -std=gnu17 use.c", "gcc -std=c2x use.c", "g++ -std=gnu++20 use.cpp", "g++ -std=c++23 use.cpp"}) {
    SCOPED_TRACE(compiler);
    Ran built = sh(folder, std::string(compiler) + " -Wall -Wextra -Werror -o use");
    EXPECT_EQ(built.status, 0) << built.err.substr(0, 2000);
  }
}

// A PSF1 keeps its mode byte as it was, whatever its table holds: sequences under mode 2 (a
// table) stay under mode 2 and kbd lists them; no bit is set or cleared on the way.
TEST(Formats, Psf1KeepsItsMode) {
  Folder folder;
  const auto u16 = [](ByteVector& out, unsigned v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  for (const uint8_t mode : {0x02, 0x03, 0x04, 0x05}) {
    for (const bool sequence : {true, false}) {
      SCOPED_TRACE(testing::Message()
                   << "mode " << int{mode} << (sequence ? " with" : " without") << " a sequence");
      const int count = mode & 0x01 ? 512 : 256;
      ByteVector file = {0x36, 0x04, mode, 8};
      for (int n = 0; n < count * 8; ++n) file.push_back(static_cast<uint8_t>(n * 7));
      for (int n = 0; n < count; ++n) {
        u16(file, 0x2500 + static_cast<unsigned>(n));
        if (sequence && n == 65) {
          u16(file, 0xFFFE);
          u16(file, 0x41);
          u16(file, 0x301);
        }
        u16(file, 0xFFFF);
      }
      const Font font = readok(file);
      EXPECT_EQ(writeok(font, Format::psf1), file);
      put(folder / "font.psf", file);
      Ran listed = sh(folder, "psfgettable font.psf");
      ASSERT_EQ(listed.status, 0) << listed.err;
      EXPECT_EQ(listed.out.find("0x041\tU+2541 U+0041, U+0301\n") != std::string::npos, sequence)
          << listed.out.substr(0, 400);
    }
  }
}

// Damaged files of every kind: each refused with a reason, none taken for another format.
TEST(Formats, DamagedFilesAreRefusedWithAReason) {
  Font font = patternfont(16);
  font.unicode = cp437table();
  const ByteVector psf1 = writeok(font, Format::psf1);
  const ByteVector psf2 = writeok(font, Format::psf2);
  const auto cut = [](ByteVector bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
  };
  const auto poke = [](ByteVector bytes, std::size_t at, uint8_t value) {
    bytes[at] = value;
    return bytes;
  };
  ByteVector bomb_plain(kMaxInflatedBytes + 1, 0);
  ByteVector gz = writeok(font, Format::psf2, gzipped());
  const Font png_font = patternfont(8);
  ByteVector png = writeok(png_font, Format::png);

  struct Case {
    const char* what;
    ByteVector bytes;
    const char* reason;  // a part of the reason given
  };
  const std::vector<Case> cases = {
      {"PSF1 header cut", cut(psf1, 3), "header cut short"},
      {"PSF1 glyphs cut", cut(psf1, 4 + 255 * 16), "cannot hold 256 glyphs of 16 bytes"},
      {"PSF1 512 glyphs claimed", poke(cut(psf1, 4 + 256 * 16), 2, 0x01), "cannot hold 512 glyphs"},
      {"PSF1 glyphs of no bytes", poke(psf1, 3, 0), "0 bytes"},
      {"PSF1 unknown mode", poke(psf1, 2, 0x10), "unknown PSF1 mode"},
      {"PSF1 table cut", cut(psf1, psf1.size() - 1), "ends inside the entry of glyph 255"},
      {"PSF1 table without end mark", cut(psf1, psf1.size() - 2), "glyph 255"},
      {"PSF2 header cut", cut(psf2, 31), "header cut short"},
      {"PSF2 version", poke(psf2, 4, 1), "unknown PSF2 version"},
      {"PSF2 header size past the end", poke(poke(psf2, 8, 0xFF), 9, 0xFF), "header size"},
      {"PSF2 more glyphs than the file", poke(psf2, 17, 2), "cannot hold 512 glyphs"},
      {"PSF2 glyph size wrong", poke(psf2, 20, 15), "cannot take 15 bytes"},
      {"PSF2 width 0", poke(psf2, 28, 0), "glyphs of 0 x 16"},
      {"PSF2 table cut", cut(psf2, psf2.size() - 1), "ends inside the entry of glyph 255"},
      {"PSF2 table bad UTF-8", poke(psf2, 32 + 4096, 0xC0), "bad UTF-8"},
      {"PSF2 no table at all", cut(psf2, 32 + 4096), "ends before the entry of glyph 0"},
      {"gzip cut", cut(gz, gz.size() / 2), "cut short"},
      {"gzip damaged", poke(gz, 20, static_cast<uint8_t>(gz[20] ^ 0xFF)), "gzip"},
      {"gzip without end", platform::gzip(bomb_plain.data(), bomb_plain.size()), "expands past"},
      {"gzip of no font", platform::gzip(psf2.data(), 100), "PSF2"},
      {"PNG cut", cut(png, png.size() - 20), "PNG"},
      {"text", ByteVector(100, 'x'), "not a font file"},
  };
  for (const Case& c : cases) {
    Reading reading = readformat(c.bytes);
    EXPECT_EQ(reading.verdict, Verdict::bad) << c.what;
    EXPECT_NE(reading.reason.find(c.reason), std::string::npos) << c.what << ": " << reading.reason;
  }
}

// PNGs that are no sheet: the wrong size, 16 bits a channel, three colours, a scaled pixel
// of two colours.
TEST(Formats, PngsThatAreNoSheet) {
  Folder folder;
  Ran made = sh(folder,
                "/usr/bin/python3 -c \"from PIL import Image\n"
                "Image.new('L', (120, 256), 255).save('narrow.png')\n"
                "Image.new('L', (128, 250), 255).save('short.png')\n"
                "Image.new('I;16', (128, 256), 0).save('deep.png')\n"
                "im = Image.new('RGB', (128, 128), 'white'); im.putpixel((0, 0), (255, 0, 0)); "
                "im.putpixel((1, 0), (0, 0, 255))\n"
                "im.save('three.png')\n"
                "im = Image.new('L', (256, 256), 255); im.putpixel((0, 0), 0); im.save('halfpixel.png')\"");
  ASSERT_EQ(made.status, 0) << made.err;
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"narrow.png", "120 x 256 pixels is not 128 x 16*height at a whole scale"},
      {"short.png", "128 x 250 pixels is not 128 x 16*height"},
      {"deep.png", "16 bits"},
      {"three.png", "more than two colours"},
      {"halfpixel.png", "two colours at 1 x 0"},
  };
  for (const auto& [name, reason] : cases) {
    Reading reading = readformat(bytesof(folder / name));
    EXPECT_EQ(reading.verdict, Verdict::bad) << name;
    EXPECT_NE(reading.reason.find(reason), std::string::npos) << name << ": " << reading.reason;
  }
}

// Fonts that a format cannot hold are refused by its writer, never cut down.
TEST(Formats, WritersRefuseWhatTheirFormatCannotHold) {
  Font wide = patternfont(16);
  wide.width_px = 9;
  wide.bitmaps.resize(256 * 32);
  Font many = patternfont(16);
  many.count = 512;
  many.bitmaps.resize(512 * 16);
  Font twelve = patternfont(12);
  Font short_bitmaps = patternfont(16);
  short_bitmaps.bitmaps.resize(4000);
  Font short_table = patternfont(16);
  short_table.unicode = std::vector<Mapping>(10);
  struct Case {
    const Font* font;
    Format format;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {&wide, Format::psf1, "8 pixels wide"},       {&wide, Format::raw, "8 pixels wide"},
      {&wide, Format::png, "8 pixels wide"},        {&wide, Format::c, "8 pixels wide"},
      {&wide, Format::bdf, "8 pixels wide"},        {&many, Format::raw, "at most 256"},
      {&many, Format::png, "at most 256"},          {&many, Format::c, "at most 256"},
      {&twelve, Format::raw, "8, 14 or 16"},        {&short_bitmaps, Format::png, "do not match"},
      {&short_table, Format::psf2, "do not match"},
  };
  for (const Case& c : cases) {
    WriteResult written = writeformat(*c.font, c.format, {});
    EXPECT_FALSE(written.ok());
    EXPECT_NE(written.reason.find(c.reason), std::string::npos) << written.reason;
  }
  // PSF2 takes any of them; 512 glyphs go into PSF1 too.
  for (const Font* font : {&wide, &many, &twelve})
    EXPECT_EQ(readok(writeok(*font, Format::psf2)).bitmaps, font->bitmaps);
  EXPECT_EQ(readok(writeok(many, Format::psf1)).count, 512);
}

TEST(Formats, FormatForName) {
  struct Case {
    const char* name;
    std::optional<Format> format;
    bool gzip;
  };
  const std::vector<Case> cases = {
      {"a.psf", Format::psf2, false},
      {"a.PSFU", Format::psf2, false},
      {"dir.x/a.psf.gz", Format::psf2, true},
      {"a.bdf", Format::bdf, false},
      {"a.png", Format::png, false},
      {"a.h", Format::c, false},
      {"a.c", Format::c, false},
      {"a.vgx", Format::raw, false},
      {"a.F14", Format::raw, false},
      {"a.bin", Format::raw, false},
      {"a.png.gz", std::nullopt, false},
      {"a.txt", std::nullopt, false},
      {"psf", std::nullopt, false},
  };
  for (const Case& c : cases) {
    std::optional<NamedFormat> named = formatforname(c.name);
    EXPECT_EQ(named ? std::optional(named->format) : std::nullopt, c.format) << c.name;
    if (named) {
      EXPECT_EQ(named->gzip, c.gzip) << c.name;
    }
  }
}

// What each row says of its files holds together: the ending its files are given and every
// ending the save dialog offers name the format its files are named as (a batch's output is
// read back by its name), and a format whose files hold no table says why an edit of the
// characters is refused.
TEST(Formats, EachRowsEndingsNameItsFormat) {
  for (const FormatInfo& info : formats()) {
    SCOPED_TRACE(info.name);
    EXPECT_EQ(info.ending != nullptr, info.write != nullptr);
    EXPECT_EQ(info.table.highest == 0, info.table.refusal != nullptr);
    std::vector<std::string> named;
    if (info.ending) named.emplace_back(std::string("font") + info.ending);
    if (info.offered) {
      std::istringstream words(info.offered);
      for (std::string word; words >> word;) named.push_back("font" + word);
    }
    for (const std::string& name : named) {
      const std::optional<NamedFormat> format = formatforname(name);
      ASSERT_TRUE(format) << name;
      EXPECT_EQ(format->format, info.namedas) << name;
      EXPECT_EQ(formatinfo(format->format).namedas, info.namedas) << name;
    }
  }
}

TEST(Formats, NamesLoadLists) {
  for (const char* name : {"a.vgx", "A.VGX", "a.psf", "a.psfu", "a.psf.gz", "a.psfu.gz", "my font.png",
                           "a.f14", "a.fnt", "a.raw", "a.bin", "a.vgx.gz", "a.bdf", "ter-u16n.pcf.gz",
                           "A.PCF", "terminus.otb", "DejaVuSansMono.ttf", "unifont.OTF"})
    EXPECT_TRUE(openablename(name)) << name;
  for (const char* name :
       {"a.h", "a.c", "a.txt", "files.txt", "a.png.gz", "vgx", "a.gz", ".ttf", "a.otf.gz", "a.ttfx"})
    EXPECT_FALSE(openablename(name)) << name;
}

// A raw font whose first rows happen to be a PSF's magic stays a raw font.
TEST(Formats, RawFontThatBeginsLikeAPsf) {
  for (const ByteVector& start : {ByteVector{0x36, 0x04, 0x00, 0x0F}, ByteVector{0x36, 0x04, 0x01, 0x07}}) {
    ByteVector raw = patternfont(16).bitmaps;
    std::copy(start.begin(), start.end(), raw.begin());
    Font font = readok(raw);
    EXPECT_EQ(font.layout.format, Format::raw);
    EXPECT_EQ(font.bitmaps, raw);
  }
}

namespace {

// A PSF2 of count glyphs of width x height with flags, its glyphs empty, then body.
ByteVector psf2header(uint32_t count, uint32_t width, uint32_t height, uint32_t flags,
                      const ByteVector& body) {
  ByteVector out{0x72, 0xB5, 0x4A, 0x86};
  for (uint32_t field : {0u, 32u, flags, count, height * ((width + 7) / 8), height, width})
    for (int n = 0; n < 4; ++n) out.push_back(static_cast<uint8_t>(field >> (8 * n)));
  out.resize(out.size() + static_cast<std::size_t>(count) * height * ((width + 7) / 8), 0);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

ByteVector repeated(const ByteVector& part, std::size_t times) {
  ByteVector out;
  for (std::size_t n = 0; n < times; ++n) out.insert(out.end(), part.begin(), part.end());
  return out;
}

std::optional<std::string> morethan256(const Font& font) {
  if (font.count > 256) return "over 256";
  return std::nullopt;
}

}  // namespace

// Fonts that claim more than memory should hold are refused with a reason, and a font the
// caller refuses for its size and count is refused before its table is read (a table cut
// short does not change the answer).
TEST(Formats, FontsTooBigToHoldAreRefused) {
  const std::size_t sequences = kMaxTableBytes / sizeof(std::u32string) + 1;
  const ByteVector cutplain = psf2header(300000, 1, 1, 1, ByteVector(1000, 0xFF));
  ByteVector psf1sequences{0x36, 0x04, 0x04, 8};
  psf1sequences.resize(4 + 256 * 8, 0);
  const ByteVector fffe = repeated({0xFE, 0xFF}, sequences);
  psf1sequences.insert(psf1sequences.end(), fffe.begin(), fffe.end());
  const ByteVector ends = repeated({0xFF, 0xFF}, 256);
  psf1sequences.insert(psf1sequences.end(), ends.begin(), ends.end());
  struct Case {
    const char* what;
    ByteVector bytes;
    ReadOptions options;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"more glyphs than any font", psf2header(kMaxGlyphs + 1, 1, 1, 0, {}), {}, "at most 2097152 are read"},
      {"a table entry for too many glyphs",
       psf2header(kMaxTableBytes / sizeof(Mapping) + 1, 1, 1, 1, {}),
       {},
       "Unicode table would take more than 64 MiB of memory"},
      {"PSF2 sequences past the bound",
       psf2header(256, 8, 16, 1,
                  [&] {
                    ByteVector body(sequences, 0xFE);
                    body.resize(body.size() + 256, 0xFF);
                    return body;
                  }()),
       {},
       "Unicode table would take more than 64 MiB of memory"},
      {"PSF1 sequences past the bound",
       psf1sequences,
       {},
       "Unicode table would take more than 64 MiB of memory"},
      {"refused by the caller", cutplain, {.refusal = morethan256}, "over 256"},
      {"refused by the caller, gzipped",
       platform::gzip(cutplain.data(), cutplain.size()),
       {.refusal = morethan256},
       "over 256"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reading reading = readformat(c.bytes, c.options);
    EXPECT_EQ(reading.verdict, Verdict::bad);
    EXPECT_NE(reading.reason.find(c.reason), std::string::npos) << reading.reason;
  }
  // The same font without the caller's refusal is read up to its table, which is cut short.
  EXPECT_NE(readformat(cutplain).reason.find("Unicode table ends"), std::string::npos);
}

// A file of a raw font's size is read whole whatever the caller refuses: a raw font may begin
// like a PSF that claims more glyphs.
TEST(Formats, RawSizedPsfIsReadWholeDespiteARefusal) {
  const ByteVector psf = psf2header(4096 - 32, 1, 1, 0, {});
  ASSERT_EQ(psf.size(), 4096u);
  Reading reading = readformat(psf, {.refusal = morethan256});
  ASSERT_EQ(reading.verdict, Verdict::read) << reading.reason;
  EXPECT_EQ(reading.font.count, 4096 - 32);
}
