// The fonts the editor takes from the formats, and the fonts its saves give back: every
// console font that fits is saved back byte for byte, a short font is filled and keeps its
// count until a glyph past it is drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "font/editorfont.h"
#include "font/formats/formats.h"
#include "platform/codecs/compress.h"
#include "support/filebytes.h"

using namespace font;
namespace fs = std::filesystem;

using testing_support::bytesof;

namespace {

Font fontof(int count, int width, int height) {
  Font font;
  font.count = count;
  font.width_px = width;
  font.height_px = height;
  font.bitmaps.assign(static_cast<std::size_t>(count) * static_cast<std::size_t>(font.glyphbytes()), 0x5A);
  return font;
}

}  // namespace

TEST(EditorFont, RefusesWhatDoesNotFit) {
  struct Case {
    Font font;
    std::optional<std::string> reason;
  };
  const std::vector<Case> cases = {
      {fontof(256, 8, 16), std::nullopt},
      {fontof(256, 8, 14), std::nullopt},
      {fontof(100, 8, 8), std::nullopt},
      {fontof(512, 8, 16), "has 512 glyphs; the editor takes 256"},
      {fontof(256, 9, 16), "has glyphs 9 pixels wide; the editor takes 8"},
      {fontof(256, 8, 12), "has glyphs 12 pixels high; the editor takes 8, 14 or 16"},
      {fontof(256, 8, 32), "has glyphs 32 pixels high; the editor takes 8, 14 or 16"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(editorrefusal(c.font), c.reason) << c.font.count << " " << c.font.height_px;
}

// Every console font of 256 glyphs, 8 wide, 8, 14 or 16 high, opened into the editor's rows and
// saved unchanged, gives its own uncompressed bytes, gzipped again.
TEST(EditorFont, ConsoleFontsSaveBackByteForByte) {
  int fitting = 0;
  for (const auto& entry : fs::directory_iterator("/usr/share/consolefonts")) {
    if (!entry.path().string().ends_with(".psf.gz") && !entry.path().string().ends_with(".psfu.gz")) continue;
    const std::vector<uint8_t> file = bytesof(entry.path());
    Reading reading = readformat(file);
    ASSERT_EQ(reading.verdict, Verdict::read) << entry.path();
    if (editorrefusal(reading.font)) continue;
    ++fitting;
    SCOPED_TRACE(entry.path().string());
    const Font& opened = reading.font;
    Font saved = fontforsave(opened, editorrows(opened), opened.height_px);
    WriteOptions options;
    options.gzip = opened.layout.gzip;
    WriteResult written = writeformat(saved, opened.layout.format, options);
    ASSERT_TRUE(written.ok()) << written.reason;
    platform::Inflated before = platform::gunzip(file.data(), file.size(), kMaxInflatedBytes);
    platform::Inflated after =
        platform::gunzip(written.bytes.data(), written.bytes.size(), kMaxInflatedBytes);
    ASSERT_EQ(after.error, "");
    EXPECT_TRUE(after.bytes == before.bytes);
  }
  EXPECT_GT(fitting, 0) << "no console font that fits the editor: console-setup-linux missing?";
}

// A PSF2 of 100 glyphs: the editor sees 256, the rest empty; saved unchanged it keeps 100
// glyphs, and once glyph 200 is drawn it has 256 with empty table entries for the new ones.
TEST(EditorFont, ShortFontIsFilledAndGrowsWhenDrawnPast) {
  Font psf = fontof(100, 8, 8);
  psf.unicode = std::vector<Mapping>(100, Mapping{{U'x'}, {}});
  Font opened = readformat(writeformat(psf, Format::psf2, {}).bytes).font;
  std::vector<uint8_t> rows = editorrows(opened);
  ASSERT_EQ(rows.size(), 2048u);
  EXPECT_TRUE(std::all_of(rows.begin() + 800, rows.end(), [](uint8_t r) { return r == 0; }));

  Font same = fontforsave(opened, rows, 8);
  EXPECT_EQ(writeformat(same, Format::psf2, {}).bytes, writeformat(psf, Format::psf2, {}).bytes);

  rows[200 * 8] = 0x80;
  Font grown = fontforsave(opened, rows, 8);
  EXPECT_EQ(grown.count, 256);
  ASSERT_TRUE(grown.unicode.has_value());
  ASSERT_EQ(grown.unicode->size(), 256u);
  EXPECT_EQ((*grown.unicode)[99].chars, std::vector<char32_t>{U'x'});
  EXPECT_TRUE((*grown.unicode)[200].chars.empty());
  Font back = readformat(writeformat(grown, Format::psf2, {}).bytes).font;
  EXPECT_EQ(back.count, 256);
  EXPECT_EQ(back.bitmaps, rows);
}
