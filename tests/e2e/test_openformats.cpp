// Fonts of other formats in the editor: "/l:" and LOAD know them by their content, LOAD lists
// every file the editor can open, a font that does not fit is refused with the reason, and
// SAVE writes a font back in the format it was opened in, byte for byte when nothing changed.
// SAVE AS stays raw ".vgx"; the rescue file keeps the format the font was opened in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/screen.h"
#include "support/filebytes.h"

namespace {

std::string u16(unsigned v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

// A PSF1 font of 16 rows whose glyph n has 0x80 | n in its first row (glyph 0: pixel (1, 1)),
// with a table giving glyph n the character U+2500 + n and, for glyph 65, the sequence A +
// combining acute too; of mode 4 (a table with sequences) unless given another.
std::string psf1font(char mode = 0x04) {
  std::string bytes = std::string("\x36\x04", 2) + mode + '\x10';
  for (int n = 0; n < 256; ++n) bytes += std::string(1, static_cast<char>(0x80 | n)) + std::string(15, '\0');
  for (int n = 0; n < 256; ++n) {
    bytes += u16(0x2500 + n);
    if (n == 65) bytes += u16(0xFFFE) + u16(0x41) + u16(0x301);
    bytes += u16(0xFFFF);
  }
  return bytes;
}

// A PSF2 header for count glyphs of width x height, without a table.
std::string psf2header(unsigned count, unsigned width, unsigned height) {
  std::string bytes("\x72\xB5\x4A\x86", 4);
  const unsigned each = height * ((width + 7) / 8);
  for (unsigned v : {0u, 32u, 0u, count, each, height, width}) bytes += u16(v & 0xFFFF) + u16(v >> 16);
  return bytes;
}

std::string psf2font(unsigned count, unsigned width, unsigned height) {
  return psf2header(count, width, height) + std::string(count * height * ((width + 7) / 8), '\x18');
}

// What kbd's psfgettable lists of a PSF file in the run's folder.
std::string psftable(const e2e::Run& run, const std::string& name) {
  const std::string listing = (run.dir() / "listing.txt").string();
  const std::string command = "psfgettable '" + (run.dir() / name).string() + "' >'" + listing + "' 2>&1";
  if (std::system(command.c_str()) != 0) return "psfgettable failed: " + testing_support::textof(listing);
  return testing_support::textof(listing);
}

// A file made by the program's own --convert, for the formats the test does not build by hand.
std::string converted(const std::string& from, const std::string& to) {
  auto run = e2e::run({.args = {"--convert", "in.vgx", to}, .files = {{"in.vgx", from}}});
  return run.file(to);
}

// A raw 16-row font with pixel (1, 1) of glyph 0 and pixel (8, 16) of glyph 255.
std::string rawfont() {
  std::string bytes(4096, '\0');
  bytes[0] = static_cast<char>(0x80);
  bytes[4095] = 0x01;
  return bytes;
}

const std::string kSave = "click 18 46\nframes 2\n";
const std::string kLoad = "click 46 46\n";
const std::string kOpen = "click 50 25\n";

}  // namespace

// Opened by "/l:" whatever the name, shown in the first frame, and saved back unchanged as the
// same bytes (for a gzipped file, the same bytes once uncompressed).
TEST(OpenFormats, OpenedAndSavedBackByteForByte) {
  const std::string console = testing_support::textof("/usr/share/consolefonts/default8x16.psf.gz");
  ASSERT_FALSE(console.empty()) << "console-data is not installed";
  struct Case {
    std::string name;
    std::string bytes;
    bool lit;  // pixel (1, 1) of glyph 0
  };
  const std::vector<Case> cases = {
      {"font.psf", psf1font(), true},
      {"default8x16.psf.gz", console, false},
      {"psf2.fnt", psf2header(256, 8, 16) + rawfont(), true},
      {"sheet.png", converted(rawfont(), "sheet.png"), true},
      {"dense.png", converted(std::string(4096, '\xFF'), "dense.png"), true},
      {"mode2.psf", psf1font(2), true},  // a table marked without "sequences" that holds one
      {"packed.vgx", converted(rawfont(), "packed.vgx.gz"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.bytes.empty());
    auto run = e2e::run({.args = {"/l:" + c.name},
                         .script = "frames 1\ndump first.bin\n" + kSave,
                         .files = {{c.name, c.bytes}}});
    EXPECT_EQ(run.status, 3) << run.err;  // the script ran out with the editor up
    e2e::Dump first = run.dump("first.bin");
    ASSERT_EQ(first.rows(), 50);
    EXPECT_EQ(first.character(11, 5) == 219, c.lit);
    EXPECT_EQ(first.character(46, 28), 254);  // height 16
    EXPECT_NE(statusline(first).find("CURRENT FONT: " + c.name), std::string::npos) << statusline(first);
    const std::string saved = run.file(c.name);
    EXPECT_EQ(saved.substr(0, 2), c.bytes.substr(0, 2));  // still compressed, or still not
    EXPECT_TRUE(e2e::gunzipped(saved) == e2e::gunzipped(c.bytes));
  }
}

// A drawn pixel is saved in the format the font came in: a PSF1 keeps its mode and its table
// with the sequence as kbd lists it, a PNG sheet stays a sheet.
TEST(OpenFormats, ChangesAreSavedInTheOpenedFormat) {
  const std::string script = "frames 1\nclick 12 5\nframes 1\n" + kSave;  // pixel (2, 1) of glyph 0
  auto psf = e2e::run({.args = {"/l:font.psf"}, .script = script, .files = {{"font.psf", psf1font()}}});
  std::string expected = psf1font();
  expected[4] = static_cast<char>(0xC0);
  EXPECT_TRUE(psf.file("font.psf") == expected);
  const std::string table = psftable(psf, "font.psf");
  EXPECT_NE(table.find("0x041\tU+2541 U+0041, U+0301\n"), std::string::npos) << table;

  auto png = e2e::run({.args = {"/l:sheet.png"},
                       .script = script,
                       .files = {{"sheet.png", converted(rawfont(), "sheet.png")}}});
  std::string drawn = rawfont();
  drawn[0] = static_cast<char>(0xC0);
  EXPECT_EQ(png.file("sheet.png").substr(0, 4), "\x89PNG");
  EXPECT_EQ(png.file("sheet.png"), converted(drawn, "sheet.png"));

  // SAVE AS gives a raw .vgx and leaves the PSF as it was.
  auto saveas = e2e::run({.args = {"/l:font.psf"},
                          .script = script + "click 30 46\nframes 1\ntype abc\nkey enter\nframes 2\n",
                          .files = {{"font.psf", psf1font()}}});
  ASSERT_EQ(saveas.file("abc.vgx").size(), 4096u);
  EXPECT_EQ(static_cast<uint8_t>(saveas.file("abc.vgx")[0]), 0xC0);
  EXPECT_TRUE(saveas.file("font.psf") == expected);
}

// A sheet whose every glyph is filled is saved as one and reads back filled.
TEST(OpenFormats, FilledSheetReadsBackFilled) {
  const std::string script = "frames 1\nclick 66 26\nframes 1\nclick 36 14\nframes 1\n" + kSave;
  auto run = e2e::run({.args = {"/l:sheet.png"},  // SELECT ALL, FILL CHAR, SAVE
                       .script = script,
                       .files = {{"sheet.png", converted(rawfont(), "sheet.png")}}});
  auto back = e2e::run(
      {.args = {"--convert", "sheet.png", "back.vgx"}, .files = {{"sheet.png", run.file("sheet.png")}}});
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(back.file("back.vgx"), std::string(4096, '\xFF'));
}

// A PSF of fewer than 256 glyphs opens with the rest empty and keeps its count when saved.
TEST(OpenFormats, ShortPsfFillsTheRestEmpty) {
  std::string bytes = psf2header(128, 8, 8) + std::string(128 * 8, '\xFF');
  auto run = e2e::run({.args = {"/l:short.psf"},
                       .script = "frames 2\nkey pgup\nframes 3\ndump last.bin\nkey pgdn\nframes 3\n" + kSave,
                       .files = {{"short.psf", bytes}}});
  EXPECT_EQ(run.status, 3) << run.err;
  e2e::Dump last = run.dump("last.bin");  // glyph 255, empty
  EXPECT_NE(last.character(11, 5), 219);
  EXPECT_EQ(last.character(29, 28), 254);  // height 8
  EXPECT_TRUE(run.file("short.psf") == bytes);
}

// Fonts that do not fit the editor: "/l:" says why on standard error and ends before any
// display opens; LOAD shows the loading error with the reason, and the font stays as it was.
TEST(OpenFormats, FontsThatDoNotFitAreRefused) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {psf2font(512, 8, 16), "has 512 glyphs; the editor takes 256"},
      {psf2font(256, 9, 16), "has glyphs 9 pixels wide; the editor takes 8"},
      {psf2font(256, 8, 12), "has glyphs 12 pixels high; the editor takes 8, 14 or 16"},
      {psf2header(256, 8, 16).substr(0, 20), "PSF2 header cut short"},
      {psf1font().substr(0, 4 + 4096 + 3), "Unicode table ends inside the entry of glyph 0"},
  };
  for (const auto& [bytes, reason] : cases) {
    SCOPED_TRACE(reason);
    auto line = e2e::run({.args = {"/l:big.psf"}, .files = {{"big.psf", bytes}}});
    EXPECT_EQ(line.status, 1);
    EXPECT_EQ(line.err, "Cannot open: big.psf: " + reason + "\n");

    auto load = e2e::run(
        {.args = {"/l:font.vgx"},
         .script = "frames 1\n" + kLoad + kOpen + "dump error.bin\nclick 39 27\nframes 2\ndump after.bin\n",
         .files = {{"font.vgx", rawfont()}, {"big.psf", bytes}}});
    e2e::Dump error = load.dump("error.bin");
    EXPECT_EQ(centred(error, "[ LOADING ERROR ]", 22), "[ LOADING ERROR ]");
    EXPECT_EQ(centred(error, "big.psf", 24), "big.psf");
    EXPECT_EQ(centred(error, reason, 25), reason);
    EXPECT_EQ(error.attribute(40, 25), kWhiteOnRed);
    e2e::Dump after = load.dump("after.bin");
    EXPECT_NE(statusline(after).find("CURRENT FONT: font.vgx"), std::string::npos) << statusline(after);
    EXPECT_EQ(after.character(11, 5), 219);
    EXPECT_EQ(load.file("font.vgx"), rawfont());
  }
}

// LOAD lists every file the editor can open by its name, in name order: .vgx without its
// extension, the others whole, cut to the list's width; OPEN opens the file listed.
TEST(OpenFormats, LoadListsEveryOpenableFile) {
  auto run = e2e::run({.script = "frames 1\n" + kLoad + "dump picker.bin\n" + "click 45 28\n" + kOpen +
                                 "frames 2\ndump opened.bin\n",
                       .files = {{"a.vgx", rawfont()},
                                 {"b.psf", psf1font()},
                                 {"c.psf.gz", converted(rawfont(), "c.psf.gz")},
                                 {"d.psfu", psf1font()},
                                 {"e.png", ""},
                                 {"f.F16", ""},
                                 {"g.bdf", ""},
                                 {"h.h", ""},
                                 {"notes.txt", ""}}});
  e2e::Dump picker = run.dump("picker.bin");
  // The BDF is read through FreeType; the C header and the text are not listed.
  const std::vector<std::string> rows = {"a", "b.psf", "c.psf.gz", "d.psfu", "e.png", "f.F16", "g.bdf"};
  for (int m = 0; m < 7; ++m)
    EXPECT_EQ(picker.text(36, 43, 22 + m), (rows[m] + "        ").substr(0, 8)) << m;
  // One step down, OPEN takes b.psf.
  e2e::Dump opened = run.dump("opened.bin");
  EXPECT_NE(statusline(opened).find("CURRENT FONT: b.psf"), std::string::npos) << statusline(opened);
  EXPECT_EQ(opened.character(11, 5), 219);
}

// The rescue file of a font opened from a PSF is a PSF beside it; the PSF is untouched.
TEST(OpenFormats, RescueFileStaysPsf) {
  auto run =
      e2e::run({.args = {"/l:font.psf"},
                .script = "frames 1\nclick 12 5\nframes 1\n" + kLoad + "click 31 27\nkey esc\nframes 2\n",
                .files = {{"font.psf", psf1font()}}});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string rescued = run.file("font-rescue.psf");
  ASSERT_EQ(rescued.size(), psf1font().size()) << run.err;
  EXPECT_EQ(static_cast<uint8_t>(rescued[4]), 0xC0);
  EXPECT_EQ(static_cast<uint8_t>(rescued[4 + 16]), 0x81);  // glyph 1 as the PSF had it
  EXPECT_TRUE(run.file("font.psf") == psf1font());
}

// A reason too long for the message box is cut inside its frame.
TEST(OpenFormats, LongReasonStaysInsideTheBox) {
  std::string bytes = psf2header(256, 8, 16) + std::string(16, '\0');
  for (int n = 16; n < 20; ++n) bytes[static_cast<std::size_t>(n)] = '\xFF';  // 4294967295 glyphs
  auto load = e2e::run({.args = {"/l:font.vgx"},
                        .script = "frames 1\n" + kLoad + kOpen + "dump error.bin\n",
                        .files = {{"font.vgx", rawfont()}, {"big.psf", bytes}}});
  auto line = e2e::run({.args = {"/l:big.psf"}, .files = {{"big.psf", bytes}}});
  const std::string reason = "PSF2 file of 48 bytes cannot hold 4294967295 glyphs of 16 bytes";
  EXPECT_EQ(line.err, "Cannot open: big.psf: " + reason + "\n");
  e2e::Dump error = load.dump("error.bin");
  const std::string shown = reason.substr(0, 57) + "...";
  EXPECT_EQ(centred(error, shown, 25), shown);
  EXPECT_EQ(error.character(8, 25), error.character(8, 24));  // the frame on both sides
  EXPECT_EQ(error.character(71, 25), error.character(71, 24));
  EXPECT_EQ(error.character(8, 25), 186);
}

// A new file named by "/l:" is created by SAVE in the format its name's ending names, the file
// --convert writes under that name, which gcc, bdftopcf and the program itself read.
TEST(OpenFormats, NewFileSavedInTheFormatOfItsName) {
  struct Case {
    std::string name;
    std::string starts;
    std::string check;  // a command that must take the file, in the run's folder
  };
  const std::vector<Case> cases = {
      {"new.psf", std::string("\x72\xB5\x4A\x86", 4), ""},
      {"new.psf.gz", "\x1F\x8B", ""},
      {"new.png", "\x89PNG", ""},
      {"new.bdf", "STARTFONT 2.1\n", "bdftopcf -o new.pcf new.bdf"},
      {"new.h", "#ifndef MIRTAVON_NEW_H\n#define MIRTAVON_NEW_H\n\n/* new_: 256 glyphs",
       "printf '#include \"new.h\"\\nint main(void) { return new_[0][0]; }\\n' >use.c && gcc -Wall -Werror "
       "-o use use.c && ./use; test $? = 128"},
      {"new.f16", std::string(1, '\x80'), ""},
      {"new.txt", std::string(1, '\x80'), ""},  // no font format's name: a raw font
  };
  std::string drawn(4096, '\0');
  drawn[0] = static_cast<char>(0x80);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = e2e::run({.args = {"/l:" + c.name}, .script = "frames 1\nclick 11 5\nframes 1\n" + kSave});
    const std::string saved = run.file(c.name);
    EXPECT_EQ(saved.substr(0, c.starts.size()), c.starts);
    if (c.name != "new.txt") {
      EXPECT_TRUE(e2e::gunzipped(saved) == e2e::gunzipped(converted(drawn, c.name)));
    }
    if (!c.check.empty()) {
      const std::string command = "cd '" + run.dir().string() + "' && { " + c.check + "; } >/dev/null 2>&1";
      EXPECT_EQ(std::system(command.c_str()), 0) << c.check;
      continue;
    }
    auto back = e2e::run({.args = {"--convert", c.name, "back.vgx"}, .files = {{c.name, saved}}});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.file("back.vgx"), drawn);
  }
  // A new PSF has no table, unless a code page is named.
  auto bare = e2e::run({.args = {"/l:new.psf"}, .script = "frames 1\nclick 11 5\nframes 1\n" + kSave});
  EXPECT_EQ(psftable(bare, "new.psf").find("U+"), std::string::npos) << psftable(bare, "new.psf");
  auto psf = e2e::run({.args = {"/l:new.psf", "--codepage", "437"},
                       .script = "frames 1\nclick 11 5\nframes 1\n" + kSave});
  EXPECT_NE(psftable(psf, "new.psf").find("0x041\tU+0041 U+00c0"), std::string::npos)
      << psftable(psf, "new.psf");
  auto koi = e2e::run({.args = {"/l:new.psf"},
                       .script = "frames 1\nclick 11 5\nframes 1\n" + kSave,
                       .env = {{"MIRTAVON_CODEPAGE", "koi8-r"}}});
  EXPECT_NE(psftable(koi, "new.psf").find("0x0c1\tU+0430"), std::string::npos) << psftable(koi, "new.psf");
}
