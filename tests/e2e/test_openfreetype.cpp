// Fonts of other programs in the editor, read through FreeType: "/l:" and LOAD open them at the
// height "--height" gives (anywhere among the arguments), say how many codes the font lacks,
// and SAVE asks for a new name, so the font it came from is never written over.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/screen.h"

namespace {

std::string contentsof(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_FALSE(text.str().empty()) << path << " is missing";
  return text.str();
}

const std::string kTerminusOtb = "/usr/share/fonts/opentype/terminus/terminus-normal.otb";

// The raw font that --convert makes of a font file at a height.
std::string converted(const std::string& path, int height) {
  auto run = e2e::run({.args = {"--convert", "in", "out.vgx", "--height", std::to_string(height)},
                       .files = {{"in", contentsof(path)}}});
  EXPECT_EQ(run.status, 0) << run.err;
  return run.file("out.vgx");
}

// A BDF of 16 rows with one glyph: 'A', its baseline row lit.
const std::string kOneGlyph =
    "STARTFONT 2.1\nFONT -test-one-medium-r-normal--16-160-75-75-c-80-iso10646-1\nSIZE 16 75 75\n"
    "FONTBOUNDINGBOX 8 16 0 -4\nSTARTPROPERTIES 5\nPIXEL_SIZE 16\nFONT_ASCENT 12\nFONT_DESCENT 4\n"
    "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\nCHARS 1\nSTARTCHAR A\n"
    "ENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 1 0 0\nBITMAP\nFF\nENDCHAR\nENDFONT\n";

std::string statusline(const e2e::Dump& dump) { return dump.text(1, 80, 2); }

// What stands on row where a text as long as text goes when centred on the screen.
std::string centred(const e2e::Dump& dump, const std::string& text, int row) {
  const int first = (80 - static_cast<int>(text.size())) / 2;
  return dump.text(first, first + static_cast<int>(text.size()) - 1, row);
}

// The column of the height radio that is marked, 0 for none.
int markedheight(const e2e::Dump& dump) {
  for (auto [col, height] : {std::pair{29, 8}, {37, 14}, {46, 16}})
    if (dump.character(col, 28) == 254) return height;
  return 0;
}

}  // namespace

TEST(OpenFreeType, OpenedAtTheHeightAskedAndSavedUnderANewName) {
  struct Case {
    std::vector<std::string> args;
    std::string name;
    std::string source;  // the Debian file it is a copy of
    int height;
  };
  const std::vector<Case> cases = {
      {{"/l:terminus.otb", "--height", "14"}, "terminus.otb", kTerminusOtb, 14},
      {{"--height", "14", "/l:terminus.otb"}, "terminus.otb", kTerminusOtb, 14},
      {{"/l:ter16.pcf.gz"}, "ter16.pcf.gz", "/usr/share/fonts/X11/misc/ter-u16n_unicode.pcf.gz", 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const std::string original = contentsof(c.source);
    auto run = e2e::run({.args = c.args,
                         .script = "frames 1\ndump first.bin\n"
                                   "click 18 46\n"  // SAVE
                                   "frames 2\ndump prompt.bin\n"
                                   "type abc\nkey enter\nframes 2\ndump saved.bin\n",
                         .files = {{c.name, original}}});
    EXPECT_EQ(run.status, 3) << run.err;  // the script ran out with the editor up
    EXPECT_EQ(run.out, "");               // Terminus has every character
    e2e::Dump first = run.dump("first.bin");
    EXPECT_EQ(markedheight(first), c.height);
    EXPECT_NE(statusline(first).find("CURRENT FONT: " + c.name), std::string::npos) << statusline(first);
    expecttext(run.dump("prompt.bin"), 34, 22, "[ SAVE AS ]", kWhiteOnLightBlue);
    EXPECT_EQ(run.file("abc.vgx"), converted(c.source, c.height));
    EXPECT_TRUE(run.file(c.name) == original) << "the font it came from was written over";
    EXPECT_NE(statusline(run.dump("saved.bin")).find("CURRENT FONT: abc.vgx"), std::string::npos);
  }
}

TEST(OpenFreeType, TheCodesTheFontLacksAreCounted) {
  // LOAD: a message over the editor.
  auto loaded = e2e::run({.script = "frames 1\nclick 46 46\nclick 50 25\nframes 1\ndump message.bin\n"
                                    "click 39 27\nframes 2\ndump after.bin\n",
                          .files = {{"one.bdf", kOneGlyph}}});
  e2e::Dump message = loaded.dump("message.bin");
  EXPECT_EQ(centred(message, "[ FONT READ ]", 22), "[ FONT READ ]");
  EXPECT_EQ(centred(message, "one.bdf", 24), "one.bdf");
  EXPECT_EQ(centred(message, "has no glyph for 254 codes: left empty", 25),
            "has no glyph for 254 codes: left empty");
  EXPECT_NE(statusline(loaded.dump("after.bin")).find("CURRENT FONT: one.bdf"), std::string::npos);

  // "/l:": a line on standard output before the editor starts.
  auto opened = e2e::run({.args = {"/l:one.bdf"}, .script = "frames 1\n", .files = {{"one.bdf", kOneGlyph}}});
  EXPECT_EQ(opened.status, 3) << opened.err;
  EXPECT_EQ(opened.out, "one.bdf: 254 codes without a glyph in the font, left empty\n");
}

TEST(OpenFreeType, AHeightThatIsNoneIsRefused) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"/l:one.bdf", "--height", "12"}, "mirtavon: --height 12: not a height (8, 14 or 16)\n"},
      {{"--height", "/l:one.bdf"}, "mirtavon: --height /l:one.bdf: not a height (8, 14 or 16)\n"},
      {{"/l:one.bdf", "--height"}, "mirtavon: --height: needs a value\n"},
  };
  for (const Case& c : cases) {
    auto run = e2e::run({.args = c.args, .script = "frames 1\n", .files = {{"one.bdf", kOneGlyph}}});
    EXPECT_EQ(run.status, 1) << c.err;
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
}
