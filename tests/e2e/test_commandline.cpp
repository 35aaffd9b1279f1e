// The command line run for real: every argument examined in order, the options that end the
// program with their exit codes and exact output, and the fonts that "/l:" opens.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness.h"

namespace {

// The program's oldest three options come first, as they always stood; the newer ones follow.
const std::string kHelp =
    "\n\n\n"
    "MIRTAVON  :  COMMAND LINE OPTIONS\n\n"
    "/l:filename    :  Run MIRTAVON and open filename\n"
    "/t:filename    :  Test the font out\n"
    "/r             :  Reset font to normal\n"
    "\n\n"
    "FILE           :  Run MIRTAVON and open the font file FILE, named as it is (any path)\n"
    "--scale N      :  Open the window at N times 640 x 400 (1 to 16), not to fill the display\n"
    "--fit          :  Fit the screen smoothly to any size of the window, not sharply\n"
    "--convert A B  :  Convert the font file A to B (--to psf|psf1|psf2|bdf|png|c|raw, --scale N)\n"
    "                  or each file A... into the folder D/, named after it (needs --to)\n"
    "--height H     :  Make fonts read through FreeType H rows high (8, 14 or 16)\n"
    "--dots D       :  Show cells 8 or 9 dots wide (9: 720 x 400, as a VGA)\n"
    "--aspect       :  Show the screen at 4:3, as a VGA monitor did\n"
    "--codepage CP  :  Take a font without a Unicode table to be in code page CP, and lay out\n"
    "                  fonts read through FreeType in it (437, 850, 866, koi8-r, iso-8859-5 ...)\n"
    "\n"
    "MIRTAVON  :  ENVIRONMENT VARIABLES\n\n"
    "MIRTAVON_DISPLAY            :  sdl (a window), terminal or headless\n"
    "                               (a terminal of 80 x 10 or more; below 50 lines a view of the rows)\n"
    "MIRTAVON_WINDOW             :  The window: xcb (X11 itself) or sdl (SDL2)\n"
    "MIRTAVON_SCRIPT             :  Script of the headless display (\"-\": standard input)\n"
    "MIRTAVON_SCALE              :  The window's scale where --scale is not given\n"
    "MIRTAVON_DOTS               :  The cells' width (8 or 9) where --dots is not given\n"
    "MIRTAVON_ASPECT             :  1: the screen at 4:3, as --aspect\n"
    "MIRTAVON_CODEPAGE           :  The code page where --codepage is not given\n"
    "MIRTAVON_FAIL_ALLOC         :  Make the Nth allocation of memory fail\n"
    "MIRTAVON_TRACE_FIRST_FRAME  :  File given the time the window's first frame shows\n"
    "\n"
    "MIRTAVON  :  KEYS (all of them: HELP)\n\n"
    "F12            :  Save the font under a name, in the format its ending names (.psf .bdf\n"
    "                  .png .h .vgx ...); in the window also Ctrl+Shift+S\n"
    "\n\n";

const std::string kUsage =
    "Usage: mirtavon [OPTION]... [FILE]\n"
    "       mirtavon --convert IN OUT [--to FORMAT] [--scale N]\n"
    "Try \"mirtavon --help\" for the options.\n";

// A 16-row font whose only lit pixel is column 1 of row 1 of glyph `code`.
std::string fontwithpixel(int code) {
  std::string bytes(4096, '\0');
  bytes[code * 16] = static_cast<char>(0x80);
  return bytes;
}

// The files every case of the table finds in its directory.
const std::map<std::string, std::string> kFiles = {
    {"font.vgx", fontwithpixel(0)},
    {"b.vgx", fontwithpixel(1)},
    {"bad.vgx", std::string(100, 'x')},
};

struct Ending {
  std::vector<std::string> args;
  int status;
  std::string out;
  std::string err;
};

std::string version() {
  std::ifstream in(MIRTAVON_SOURCE_DIR "/CMakeLists.txt");
  std::stringstream text;
  text << in.rdbuf();
  std::smatch found;
  std::string all = text.str();
  if (!std::regex_search(all, found, std::regex(R"(project\(mirtavon VERSION ([0-9.]+))"))) return "?";
  return found[1];
}

TEST(CommandLine, OptionsThatEndTheProgram) {
  std::string name;  // with ".vgx", one more than a path can be
  while (name.size() < 4089) name += "d/";
  name += "nn";
  const std::vector<Ending> cases = {
      {{"/?"}, 0, kHelp, ""},
      {{"-h"}, 0, kHelp, ""},
      {{"--help"}, 0, kHelp, ""},
      {{"--version"}, 0, "MIRTAVON " + version() + "\n", ""},
      {{"/r"}, 0, "", ""},
      {{"/t:"}, 1, "", "/t: needs a file name\n"},
      {{"/l:"}, 1, "", "/l: needs a file name\n"},
      // A name that ends in "/" names no file in its folder: no ".vgx" is made of it.
      {{"/l:sub/"}, 1, "", "/l: needs a file name\n"},
      {{"/l:/"}, 1, "", "/l: needs a file name\n"},
      {{"/t:sub.d/"}, 1, "", "/t: needs a file name\n"},
      {{"x/l:sub/"}, 1, "", "/l: needs a file name\n"},  // the name is "l:sub/"
      {{"/t:font"}, 0, "", ""},
      {{"/t:font.vgx"}, 0, "", ""},
      {{"/t:nothing"}, 1, "File not found\n", ""},
      {{"/t:bad"}, 1, "", "Not a font file: bad.vgx\n"},
      {{"/l:bad"}, 1, "", "Not a font file: bad.vgx\n"},
      {{"/l:" + name}, 1, "", "File name too long: " + name + ".vgx\n"},
      {{"/t:" + name + ".fnt"}, 1, "", "File name too long: " + name + ".fnt\n"},
      {{name + "x.vgx"}, 1, "", "File name too long: " + name + "x.vgx\n"},
      // An option "--..." the editor does not know: named, with the usage, before anything.
      {{"/l:font", "--frobnicate"}, 2, "", "mirtavon: unknown option --frobnicate\n" + kUsage},
      {{"/?", "--"}, 2, "", "mirtavon: unknown option --\n" + kUsage},
      {{"bad.vgx", "/?"}, 1, "", "Not a font file: bad.vgx\n"},
      // Every argument in order: the first one that ends the program decides.
      {{"/?", "/l:bad"}, 0, kHelp, ""},
      {{"/l:bad", "/?"}, 1, "", "Not a font file: bad.vgx\n"},
      {{"/l:font", "/?"}, 0, kHelp, ""},
      {{"/l:font", "/l:b", "/r"}, 0, "", ""},
      {{"/l:font", "/t:b"}, 0, "", ""},
      {{"/l:font", "/t:nothing"}, 1, "File not found\n", ""},
      {{"/l:bad", "/t:font"}, 1, "", "Not a font file: bad.vgx\n"},
      {{"/t:font", "/l:bad"}, 0, "", ""},
      {{"/l:", "/?"}, 1, "", "/l: needs a file name\n"},
      {{"/r", "/?"}, 0, "", ""},
      // Tests are exact and case-sensitive; a containment test finds its option anywhere.
      {{"/R", "/T:bad", "/L:bad", "/?"}, 0, kHelp, ""},
      {{"x/t:"}, 1, "File not found\n", ""},  // the name is ":" and ".vgx"
      // The window's size: --scale takes the next argument, a whole number from 1 to 16.
      {{"--scale", "2", "--fit", "/?"}, 0, kHelp, ""},
      {{"--scale", "/?"}, 1, "", "--scale takes a whole number from 1 to 16, not \"/?\"\n"},
      {{"--scale", "0"}, 1, "", "--scale takes a whole number from 1 to 16, not \"0\"\n"},
      {{"--scale", "17"}, 1, "", "--scale takes a whole number from 1 to 16, not \"17\"\n"},
      {{"--scale", "2x"}, 1, "", "--scale takes a whole number from 1 to 16, not \"2x\"\n"},
      {{"--scale", "-1"}, 1, "", "--scale takes a whole number from 1 to 16, not \"-1\"\n"},
      {{"/l:font", "--scale"}, 1, "", "--scale takes a whole number from 1 to 16, not \"\"\n"},
      {{"--scale", "+2"}, 1, "", "--scale takes a whole number from 1 to 16, not \"+2\"\n"},
      // --scale is checked when its turn comes among the steps; a fault of --height before any.
      {{"--scale", "0", "/l:bad"}, 1, "", "--scale takes a whole number from 1 to 16, not \"0\"\n"},
      {{"/l:bad", "--scale", "0"}, 1, "", "Not a font file: bad.vgx\n"},
      {{"/?", "--height", "12"}, 1, "", "mirtavon: --height 12: not a height (8, 14 or 16)\n"},
      {{"--height", "14", "/?"}, 0, kHelp, ""},
      // --dots is checked as --height is, before any step; --aspect takes no value.
      {{"/?", "--dots", "10"}, 1, "", "mirtavon: --dots 10: not a width of cells (8 or 9)\n"},
      {{"--dots", "9", "--aspect", "--dots", "8x", "/?"},
       1,
       "",
       "mirtavon: --dots 8x: not a width of cells (8 or 9)\n"},
      {{"/l:bad", "--dots"}, 1, "", "mirtavon: --dots: needs a value\n"},
      {{"--dots", "9", "--aspect", "/?"}, 0, kHelp, ""},
  };
  for (const Ending& c : cases) {
    std::string shown;
    for (const auto& arg : c.args) shown += arg + " ";
    SCOPED_TRACE(shown);
    auto run = e2e::run({.args = c.args, .files = kFiles});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

// The paths that end at once open no window: with no X server to open one, they still work.
TEST(CommandLine, EndingOptionsNeedNoDisplay) {
  const std::map<std::string, std::string> nox = {
      {"MIRTAVON_DISPLAY", "sdl"}, {"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
  for (const Ending& c : std::vector<Ending>{{{"/?"}, 0, kHelp, ""},
                                             {{"/r"}, 0, "", ""},
                                             {{"/t:font"}, 0, "", ""},
                                             {{"/t:nothing"}, 1, "File not found\n", ""}}) {
    SCOPED_TRACE(c.args[0]);
    auto run = e2e::run({.args = c.args, .files = kFiles, .env = nox});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
  // The editor itself does need the window, which shows that the display was really missing.
  auto editor = e2e::run({.args = {"/l:font"}, .files = kFiles, .env = nox});
  EXPECT_EQ(editor.status, 1);
  EXPECT_NE(editor.err.find("cannot open the display"), std::string::npos) << editor.err;
}

// MIRTAVON_SCALE is checked before the command line's arguments, a fault of its own.
TEST(CommandLine, ScaleFromTheEnvironment) {
  for (const char* bad : {"0", "17", "two"}) {
    SCOPED_TRACE(bad);
    auto run = e2e::run({.args = {"/?"}, .env = {{"MIRTAVON_SCALE", bad}}});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "mirtavon: MIRTAVON_SCALE=\"" + std::string(bad) + "\" is not a whole number from 1 to 16\n");
  }
  auto good = e2e::run({.args = {"/?"}, .env = {{"MIRTAVON_SCALE", "16"}}});
  EXPECT_EQ(good.status, 0);
  EXPECT_EQ(good.out, kHelp);
}

// MIRTAVON_DOTS and MIRTAVON_ASPECT are checked as MIRTAVON_SCALE is; empty is unset.
TEST(CommandLine, CellsFromTheEnvironment) {
  struct Case {
    const char* name;
    const char* value;
    std::string err;  // empty: the value is taken
  };
  const Case cases[] = {
      {"MIRTAVON_DOTS", "7", "mirtavon: MIRTAVON_DOTS=\"7\" is not a width of cells (8 or 9)\n"},
      {"MIRTAVON_DOTS", "99", "mirtavon: MIRTAVON_DOTS=\"99\" is not a width of cells (8 or 9)\n"},
      {"MIRTAVON_ASPECT", "yes", "mirtavon: MIRTAVON_ASPECT=\"yes\" is not 0 or 1\n"},
      {"MIRTAVON_ASPECT", "10", "mirtavon: MIRTAVON_ASPECT=\"10\" is not 0 or 1\n"},
      {"MIRTAVON_DOTS", "9", ""},
      {"MIRTAVON_DOTS", "", ""},
      {"MIRTAVON_ASPECT", "1", ""},
      {"MIRTAVON_ASPECT", "0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.value);
    auto run = e2e::run({.args = {"/?"}, .env = {{c.name, c.value}}});
    EXPECT_EQ(run.status, c.err.empty() ? 0 : 1);
    EXPECT_EQ(run.out, c.err.empty() ? kHelp : "");
    EXPECT_EQ(run.err, c.err);
  }
}

TEST(CommandLine, TestingAFontWithoutMemoryForItsBlockSaysSo) {
  auto run = e2e::run({.args = {"/t:font"}, .files = kFiles, .env = {{"MIRTAVON_FAIL_ALLOC", "1"}}});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Hey what?  There doesn't appear to be enough memory!\n");
  EXPECT_EQ(run.err, "");
}

// The first frame of the editor started with `args`: its status line, grid and radio mark.
struct Start {
  std::vector<std::string> args;
  std::map<std::string, std::string> files;
  std::string status;   // "CURRENT FONT: " and the name
  int lit;              // the code of the glyph whose pixel (1, 1) is lit, -1 for none
};

TEST(CommandLine, TheEditorStartsWithTheLastFontOpened) {
  const std::vector<Start> cases = {
      {{}, {}, "CURRENT FONT: [untitled]", -1},
      {{"/l:abc"}, {{"abc.vgx", fontwithpixel(0)}}, "CURRENT FONT: abc.vgx", 0},
      {{"/l:abc.fnt"}, {{"abc.fnt", fontwithpixel(0)}}, "CURRENT FONT: abc.fnt", 0},
      {{"/l:..\\abc"}, {{"..\\abc", fontwithpixel(0)}}, "CURRENT FONT: ..\\abc", 0},
      {{"/l:a", "/l:b"}, {{"a.vgx", fontwithpixel(0)}, {"b.vgx", fontwithpixel(1)}}, "CURRENT FONT: b.vgx", 1},
      {{"/R", "/T:a", "/l:a"}, {{"a.vgx", fontwithpixel(0)}}, "CURRENT FONT: a.vgx", 0},
      {{"/l:a", "/l:new"}, {{"a.vgx", fontwithpixel(0)}}, "CURRENT FONT: new.vgx", -1},
      // A font named as it stands, with no option: the last one opened stays; the status
      // line shows the file's base name.
      {{"a"}, {{"a", fontwithpixel(0)}}, "CURRENT FONT: a\xB0", 0},
      {{"d.d/f.fnt", "/l:a", "b.vgx"}, {{"d.d/f.fnt", fontwithpixel(0)}, {"a.vgx", fontwithpixel(0)}, {"b.vgx", fontwithpixel(1)}},
       "CURRENT FONT: b.vgx", 1},
      {{"/l:a", "d.d/f.fnt"}, {{"d.d/f.fnt", fontwithpixel(0)}, {"a.vgx", fontwithpixel(1)}}, "CURRENT FONT: f.fnt", 0},
      {{"{run}/d/f.vgx", "/R"}, {{"d/f.vgx", fontwithpixel(1)}}, "CURRENT FONT: f.vgx", 1},
  };
  for (const Start& c : cases) {
    SCOPED_TRACE(c.status);
    auto run = e2e::run({.args = c.args, .script = "frames 1\ndump first.bin\n", .files = c.files});
    EXPECT_EQ(run.status, 3);  // the script ran out with the editor up
    EXPECT_EQ(run.err, "script ended\n");
    e2e::Dump dump = run.dump("first.bin");
    ASSERT_EQ(dump.rows(), 50);
    std::string status = dump.text(1, 80, 2);
    auto at = status.find(c.status);
    ASSERT_NE(at, std::string::npos) << status;
    EXPECT_EQ(dump.attribute(static_cast<int>(at) + 1, 2), 0x1F);  // unchanged: white on blue
    EXPECT_EQ(dump.character(46, 28), 254);                         // height 16
    // Glyph 0 is in the grid; a font whose pixel is in glyph 1 shows it in the character map
    // (white on dark grey), and glyph 0 empty (light grey on blue).
    EXPECT_EQ(dump.character(11, 5), c.lit == 0 ? 219 : 32);
    EXPECT_EQ(dump.attribute(61, 5), c.lit == 1 ? 0x8F : 0x17);
  }
}

// A path of 300 characters and more, in nested folders, opens and saves there; a base name too
// long for the status line is cut at the end of the line.
TEST(CommandLine, ALongPathOpensAndSaves) {
  std::string folders;
  for (int n = 0; n < 10; ++n) folders += std::string(29, static_cast<char>('a' + n)) + "/";
  const std::string base = std::string(90, 'x') + ".vgx";
  const std::string path = folders + base;
  auto run = e2e::run({.args = {path},
                       .script = "frames 1\ndump first.bin\nclick 11 5\nclick 18 46\nframes 1\nclick 70 46\n",
                       .files = {{path, fontwithpixel(1)}}});
  EXPECT_EQ(run.status, 0) << run.err;  // QUIT without a question: the font was saved
  const std::string status = run.dump("first.bin").text(1, 80, 2);
  EXPECT_EQ(status.substr(0, 78), ("CURRENT FONT: " + base).substr(0, 78)) << status;
  std::string saved = fontwithpixel(1);
  saved[0] = static_cast<char>(0x80);
  EXPECT_EQ(run.file(path), saved);
}

TEST(CommandLine, AFontThatDoesNotExistYetIsCreatedBySave) {
  auto run = e2e::run({.args = {"/l:new"},
                       .script = "frames 1\nclick 11 5\nclick 18 46\nframes 1\nclick 70 46\n"});
  EXPECT_EQ(run.status, 0) << run.err;  // QUIT without a question: the font was saved
  EXPECT_EQ(run.file("new.vgx"), fontwithpixel(0));
}

}  // namespace
