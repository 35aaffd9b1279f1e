// "--convert" with fonts of other programs read through FreeType: "--height" anywhere among
// the arguments, the count of codes the font lacks, and the errors that write nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness.h"

namespace {

// Reads the whole file in binary mode, so no byte is altered on the way in. A file that cannot be
// opened gives an empty string, which the expectation reports by its path; the failure is not
// fatal, so the caller still gets the empty string and goes on.
std::string contentsof(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_FALSE(text.str().empty()) << path << " is missing";
  return text.str();
}

// A BDF of one glyph, 'A', `width` pixels wide.
std::string onebdf(int width) {
  // BDF pads each bitmap row to whole bytes: 8 pixels are the one byte FF, while 9 pixels need
  // FF80, nine set bits and seven of padding.
  const std::string row = width > 8 ? "FF80" : "FF";
  return "STARTFONT 2.1\nFONT -test-one-medium-r-normal--16-160-75-75-c-80-iso10646-1\nSIZE 16 75 75\n"
         "FONTBOUNDINGBOX " +
         std::to_string(width) +
         " 16 0 -4\nSTARTPROPERTIES 5\nPIXEL_SIZE 16\n"
         "FONT_ASCENT 12\nFONT_DESCENT 4\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n"
         "ENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH " +
         std::to_string(width) + " 0\nBBX " + std::to_string(width) + " 1 0 0\nBITMAP\n" + row +
         "\nENDCHAR\nENDFONT\n";
}

const std::map<std::string, std::string>& files() {
  // Built on the first call and kept, so the installed fonts are read once for the test program,
  // and a missing one is reported in whichever test asks first.
  static const std::map<std::string, std::string> kFiles = {
      {"terminus.otb", contentsof("/usr/share/fonts/opentype/terminus/terminus-normal.otb")},
      {"ter14.pcf.gz", contentsof("/usr/share/fonts/X11/misc/ter-u14n_unicode.pcf.gz")},
      {"ter16.pcf.gz", contentsof("/usr/share/fonts/X11/misc/ter-u16n_unicode.pcf.gz")},
      {"one.bdf", onebdf(8)},
      {"wide.bdf", onebdf(9)},
      {"old.vgx", "the font that was here"},
  };
  return kFiles;
}

TEST(ConvertFreeType, TerminusOtbAndPcfConvertAlikeAtEachHeight) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
    size_t bytes;
  };
  // A raw font is 256 glyphs of one byte per row, so 4096 bytes are 16 rows and 3584 are 14. At
  // each height the OTB comes first and the PCF after it, which makes the OTB's result the
  // reference.
  const Case cases[] = {
      {{"--convert", "terminus.otb", "a.vgx"}, "a.vgx", 4096},
      {{"--convert", "ter16.pcf.gz", "b.vgx"}, "b.vgx", 4096},
      {{"--height", "14", "--convert", "terminus.otb", "a.vgx"}, "a.vgx", 3584},
      {{"--convert", "ter14.pcf.gz", "b.vgx", "--height", "14"}, "b.vgx", 3584},
  };
  std::map<size_t, std::string> converted;  // by size: the first conversion of that height
  for (const Case& c : cases) {
    auto run = e2e::run({.args = c.args, .files = files()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");  // Terminus has every character
    const std::string font = run.file(c.out);
    // Fatal, so that output of the wrong size is never stored as the reference for the cases after
    // it.
    ASSERT_EQ(font.size(), c.bytes) << c.args[1];
    // The first font of a size is compared with itself; the check has force from the second on.
    if (!converted.count(c.bytes)) converted[c.bytes] = font;
    EXPECT_EQ(font, converted[c.bytes]) << "OTB and PCF of Terminus differ at " << c.bytes / 256 << " rows";
  }
}

TEST(ConvertFreeType, SaysHowManyCodesTheFontLacks) {
  auto run = e2e::run({.args = {"--convert", "one.bdf", "one.vgx"}, .files = files()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "one.bdf: 254 codes without a glyph in the font, left empty\n");
  const std::string font = run.file("one.vgx");
  ASSERT_EQ(font.size(), 4096u);
  // Glyph 65 starts at byte 65 * 16 = 1040. The ascent of 12 puts rows 0 to 11 above the baseline,
  // and the glyph's single row sits directly on it, so its byte is 1040 + 11 = 1051.
  EXPECT_EQ(static_cast<uint8_t>(font[65 * 16 + 11]), 0xFF);  // the baseline row of 'A'
  // The first byte that is not zero is that same one, so the glyphs before 'A' and its eleven
  // upper rows are blank.
  EXPECT_EQ(font.find_first_not_of('\0'), static_cast<size_t>(65 * 16 + 11));
}

TEST(ConvertFreeType, ErrorsWriteNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // Each case names an existing file as its output, so a conversion that opened or emptied it
  // before failing would show. Height 8 is an accepted value that this font has no strike for,
  // while 12 is refused as a value.
  const Case cases[] = {
      {{"--convert", "wide.bdf", "old.vgx"},
       "mirtavon: wide.bdf: the font's glyphs are wider than 8 pixels\n"},
      {{"--convert", "terminus.otb", "old.vgx", "--height", "8"},
       "mirtavon: terminus.otb: no bitmap strike fits the height\n"},
      {{"--convert", "terminus.otb", "old.vgx", "--height", "12"},
       "mirtavon: --height 12: not a height (8, 14 or 16)\n"},
      {{"--convert", "terminus.otb", "old.vgx", "--height"}, "mirtavon: --height: needs a value\n"},
  };
  for (const Case& c : cases) {
    auto run = e2e::run({.args = c.args, .files = files()});
    EXPECT_EQ(run.status, 1) << c.err;
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.file("old.vgx"), "the font that was here") << c.err;
  }
}

}  // namespace
