// The save dialog (F12) under the headless script: each ending written in its format and read
// back by Debian's own tools, a file already there replaced only after PROCEED, a format that
// cannot hold the font refused with nothing written, SAVE writing under the new name, Esc, and
// the field's keys and its scrolling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/screen.h"
#include "support/filebytes.h"

namespace {

constexpr int kFieldRow = 24;

std::string u16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string u32(unsigned v) { return u16(v & 0xFFFF) + u16(v >> 16); }

// A PSF2 font of 256 glyphs of 16 rows, glyph 0's top left pixel set, its header 4 bytes longer
// than the 32 it defines ("EXTR"), with a table (flags 1): `chars` of each glyph in UTF-8, by
// glyph; every other glyph has no character.
std::string psf2font(const std::map<int, std::string>& chars) {
  std::string bytes("\x72\xB5\x4A\x86", 4);
  for (unsigned v : {0u, 36u, 1u, 256u, 16u, 16u, 8u}) bytes += u32(v);
  bytes += "EXTR";
  bytes += '\x80' + std::string(256 * 16 - 1, '\0');
  for (int glyph = 0; glyph < 256; ++glyph) {
    if (auto c = chars.find(glyph); c != chars.end()) bytes += c->second;
    bytes += '\xFF';
  }
  return bytes;
}
// Glyph 41h 'A' and U+00C1.
std::string psf2withtable() { return psf2font({{0x41, "A\xC3\x81"}}); }

// A PSF1 font of 16 rows with a table (mode 2): glyph 41h 'A' and U+00C1.
std::string psf1withtable() {
  std::string bytes = std::string("\x36\x04\x02\x10", 4) + '\x80' + std::string(256 * 16 - 1, '\0');
  for (int n = 0; n < 256; ++n) {
    if (n == 0x41) bytes += u16('A') + u16(0xC1);
    bytes += u16(0xFFFF);
  }
  return bytes;
}

// A raw font of 16 rows with glyph 0's top left pixel set.
std::string rawfont() { return '\x80' + std::string(4095, '\0'); }

// Into the dialog, the name typed a few keys at a time (the key buffer holds 15), then `last`.
std::string typed(const std::string& name, const std::string& last = "key enter\nframes 2\n") {
  std::string script = "key f12\nframes 2\n";
  for (std::size_t at = 0; at < name.size(); at += 12)
    script += "type " + name.substr(at, 12) + "\nframes 1\n";
  return script + last;
}

// What a shell command prints in the run's folder, with its status when it fails.
std::string shell(const e2e::Run& run, const std::string& command) {
  const std::string out = (run.dir() / "shell.txt").string();
  const std::string line = "cd '" + run.dir().string() + "' && { " + command + "; } >'" + out + "' 2>&1";
  const int status = std::system(line.c_str());
  const std::string text = testing_support::textof(out);
  std::filesystem::remove(out);
  return status == 0 ? text : "status " + std::to_string(status) + ": " + text;
}

std::vector<std::string> filesin(const e2e::Run& run) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(run.dir())) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

bool savedstatus(const e2e::Dump& dump, const std::string& name) {
  const auto at = statusline(dump).find("CURRENT FONT: " + name);
  return at != std::string::npos && dump.attribute(static_cast<int>(at) + 1, 2) == kWhiteOnBlue;
}

// Each ending written in its format and taken by a tool of Debian's: kbd's psfgettable, gzip,
// bdftopcf, PIL, gcc; a name of no written format gets ".vgx".
TEST(SaveDialog, EachEndingIsWrittenInItsFormat) {
  struct Case {
    const char* opened;  // the font file opened, as the fixture gives it
    std::string bytes;
    std::string name;               // as typed
    std::string written;            // the file's name
    std::string check;              // a command in the run's folder
    std::vector<std::string> says;  // what its output holds
  };
  const std::string psfa = "0x041\tU+0041 U+00c1";
  const auto cprogram = [](const std::string& file) {
    return "printf '#include \"" + file +
           "\"\\nint main(void) { return copy[0][0]; }\\n' >use.c && gcc -Wall -Werror -o use use.c && "
           "./use; "
           "echo $?";
  };
  const std::string header = "head -c 4 copy.psf | od -An -tx1 && head -c 36 copy.psf | tail -c 4 && ";
  // clang-format off
  const std::vector<Case> cases = {
      // A PSF2 keeps its flags and table, a PSF1 stays PSF1 with its mode and table.
      {"font.psf", psf2withtable(), "copy.psf", "copy.psf", header + "psfgettable copy.psf",
       {" 72 b5 4a 86\nEXTR", psfa}},
      {"font.psf", psf1withtable(), "copy.psf", "copy.psf", header + "psfgettable copy.psf",
       {" 36 04 02 10\n", psfa}},
      {"font.psf", psf2withtable(), "copy.psfu", "copy.psfu", "psfgettable copy.psfu", {psfa}},
      {"font.psf", psf2withtable(), "copy.psf.gz", "copy.psf.gz",
       "gzip -dc copy.psf.gz >plain.psf && psfgettable plain.psf", {psfa}},
      // To another format: that format, with the font's table.
      {"font.psf", psf2withtable(), "copy.bdf", "copy.bdf",
       "bdftopcf -o copy.pcf copy.bdf && grep -c '^ENCODING \\(65\\|193\\)$' copy.bdf", {"2\n"}},
      {"font.vgx", rawfont(), "copy.png", "copy.png",
       "/usr/bin/python3 -c \"from PIL import Image\n"
       "im = Image.open('copy.png'); print(im.size, im.mode, im.getpixel((0, 0)), im.getpixel((1, 0)))\"",
       {"(128, 256) L 0 255\n"}},
      // A font read through FreeType, which SAVE cannot write back, laid out as code page 437.
      {"font.otb", e2e::installedfile("/usr/share/fonts/opentype/terminus/terminus-normal.otb"), "copy.psf",
       "copy.psf", "psfgettable copy.psf", {"0x041\tU+0041", "0x0c4\tU+2500"}},
      {"font.psf", psf2withtable(), "copy.h", "copy.h", cprogram("copy.h"), {"128\n"}},
      {"font.vgx", rawfont(), "copy.c", "copy.c", cprogram("copy.c"), {"128\n"}},
      {"font.psf", psf2withtable(), "copy", "copy.vgx", "od -An -tx1 -N2 copy.vgx && wc -c <copy.vgx",
       {" 80 00\n4096\n"}},
      {"font.psf", psf2withtable(), "copy.fnt", "copy.fnt", "wc -c <copy.fnt", {"4096\n"}},
      {"font.vgx", rawfont(), "my.psf.g", "my.psf.g.vgx", "wc -c <my.psf.g.vgx", {"4096\n"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " from " + c.opened + (c.bytes[0] == '\x36' ? " (PSF1)" : ""));
    auto run = e2e::run({.args = {std::string("/l:") + c.opened},
                         .script = "frames 1\n" + typed(c.name) + "dump after.bin\n",
                         .files = {{c.opened, c.bytes}}});
    ASSERT_EQ(run.status, 3) << run.err;
    EXPECT_EQ(run.file(c.opened), c.bytes);  // the file opened is not touched
    ASSERT_TRUE(run.has(c.written)) << c.written;
    const std::string out = shell(run, c.check);
    for (const std::string& part : c.says) EXPECT_NE(out.find(part), std::string::npos) << out;
    EXPECT_TRUE(savedstatus(run.dump("after.bin"), c.written)) << statusline(run.dump("after.bin"));
  }
}

TEST(SaveDialog, AFileAlreadyThereIsReplacedOnlyAfterProceed) {
  struct Case {
    const char* what;
    int column;  // of the button clicked
    bool replaced;
  };
  for (const Case c : {Case{"abort", 42, false}, Case{"proceed", 31, true}}) {
    SCOPED_TRACE(c.what);
    auto run = e2e::run({.args = {"/l:font.vgx"},
                         .script = "frames 1\nclick 12 5\n" +
                                   typed("old.psf", "key enter\nframes 1\ndump asks.bin\n") + "click " +
                                   std::to_string(c.column) + " 27\nframes 2\ndump after.bin\n",
                         .files = {{"font.vgx", rawfont()}, {"old.psf", "the old file"}}});
    ASSERT_EQ(run.status, 3) << run.err;
    e2e::Dump asks = run.dump("asks.bin");
    EXPECT_EQ(centred(asks, "[ FILE EXISTS ]", 22), "[ FILE EXISTS ]");
    EXPECT_EQ(asks.text(30, 47, 27), "<PROCEED>  <ABORT>");
    e2e::Dump after = run.dump("after.bin");
    if (c.replaced) {
      EXPECT_EQ(run.file("old.psf").substr(0, 4), std::string("\x72\xB5\x4A\x86", 4));
      EXPECT_TRUE(savedstatus(after, "old.psf")) << statusline(after);
    } else {
      EXPECT_EQ(run.file("old.psf"), "the old file");
      // The font keeps its name and its unsaved changes (the status line on red).
      EXPECT_NE(statusline(after).find("CURRENT FONT: font.vgx"), std::string::npos) << statusline(after);
      EXPECT_FALSE(savedstatus(after, "font.vgx"));
    }
    EXPECT_EQ(filesin(run), (std::vector<std::string>{"after.bin", "asks.bin", "font.vgx", "old.psf"}));
  }
}

// A BDF names each glyph by a character: a font whose table gives none cannot be one. The
// reason is shown before any question of a file already there, and nothing is written.
TEST(SaveDialog, AFormatThatCannotHoldTheFontIsRefused) {
  const std::string font = psf2font({});
  auto run = e2e::run({.args = {"/l:font.psf"},
                       .script = "frames 1\n" + typed("there.bdf", "key enter\nframes 1\ndump error.bin\n") +
                                 "click 39 27\nframes 2\ndump after.bin\n" +
                                 typed("new.bdf", "key enter\nframes 1\n") + "click 39 27\nframes 2\n",
                       .files = {{"font.psf", font}, {"there.bdf", "kept"}}});
  ASSERT_EQ(run.status, 3) << run.err;
  e2e::Dump error = run.dump("error.bin");
  EXPECT_EQ(centred(error, "[ SAVING ERROR ]", 22), "[ SAVING ERROR ]");
  EXPECT_EQ(centred(error, "there.bdf", 24), "there.bdf");
  const std::string reason = "the font has no Unicode character to put in BDF";
  EXPECT_EQ(centred(error, reason, 25), reason);
  EXPECT_EQ(run.file("there.bdf"), "kept");
  EXPECT_EQ(run.file("font.psf"), font);
  EXPECT_TRUE(savedstatus(run.dump("after.bin"), "font.psf")) << statusline(run.dump("after.bin"));
  EXPECT_EQ(filesin(run), (std::vector<std::string>{"after.bin", "error.bin", "font.psf", "there.bdf"}));
}

// After the dialog the font is the new file: SAVE and Ctrl+S write there, in its format.
TEST(SaveDialog, SaveAfterItWritesTheNewFile) {
  for (const char* save : {"click 18 46\nframes 2\n", "key ctrl-s\nframes 2\n"}) {
    SCOPED_TRACE(save);
    auto run = e2e::run(
        {.args = {"/l:font.vgx"},
         .script = "frames 1\n" + typed("next.psf") + "click 12 5\n" + kPark + save + "dump after.bin\n",
         .files = {{"font.vgx", rawfont()}}});
    ASSERT_EQ(run.status, 3) << run.err;
    EXPECT_EQ(run.file("font.vgx"), rawfont());
    const std::string next = run.file("next.psf");
    ASSERT_EQ(next.substr(0, 4), std::string("\x72\xB5\x4A\x86", 4));
    EXPECT_EQ(next.size(), 32u + 4096u);
    EXPECT_EQ(static_cast<unsigned char>(next[32]), 0xC0u);  // both pixels of row 1 of glyph 0
    EXPECT_TRUE(savedstatus(run.dump("after.bin"), "next.psf")) << statusline(run.dump("after.bin"));
  }
}

TEST(SaveDialog, EscGoesBackWithNothingChanged) {
  auto run =
      e2e::run({.args = {"/l:font.vgx"},
                .script = "frames 1\nclick 12 5\n" +
                          typed("gone.psf", "key esc\nframes 2\ndump after.bin\n") + "key ctrl-s\nframes 2\n",
                .files = {{"font.vgx", rawfont()}}});
  ASSERT_EQ(run.status, 3) << run.err;
  EXPECT_FALSE(run.has("gone.psf"));
  e2e::Dump after = run.dump("after.bin");
  EXPECT_NE(statusline(after).find("CURRENT FONT: font.vgx"), std::string::npos) << statusline(after);
  EXPECT_FALSE(savedstatus(after, "font.vgx"));  // still changed
  EXPECT_EQ(after.character(12, 5), kFull);
  // SAVE still writes the font's own file, raw.
  std::string expected = rawfont();
  expected[0] = static_cast<char>(0xC0);
  EXPECT_EQ(run.file("font.vgx"), expected);
}

// Backspace takes the last character back; the keys of an extended key (arrows, F1) type
// nothing, though their scan codes are letters' codes.
TEST(SaveDialog, TheFieldTakesPrintableKeysAndBackspace) {
  auto run = e2e::run({.script = "frames 1\nkey f12\nframes 2\ntype abx\nframes 1\nkey backspace\nkey up\n"
                                 "key left\nkey f1\nkey end\ntype .psf\nkey enter\nframes 2\n"});
  ASSERT_EQ(run.status, 3) << run.err;
  EXPECT_EQ(filesin(run), std::vector<std::string>{"ab.psf"});
}

// A name that ends in "/" names a folder and no file in it: both the dialog and SAVE AS refuse
// it with the name and the reason, write nothing (no hidden ".vgx" in the folder) and leave the
// font as it was. Run as nobody, so that "/" could not reach the root folder even if it were
// taken.
TEST(SaveDialog, ANameWithNoFileIsRefused) {
  struct Case {
    const char* what;
    std::string opens;  // the keys that open the field and type the name
    std::string name;   // the name shown in the refusal
  };
  const std::string saveas = "click 30 46\nframes 1\ntype sub/\n";
  const Case cases[] = {
      {"the dialog, a folder", typed("sub/", ""), "sub/"},
      {"the dialog, the root folder", typed("/", ""), "/"},
      {"SAVE AS, a folder", saveas, "sub/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto run =
        e2e::run({.script = "frames 1\nclick 12 5\n" + c.opens + "key enter\nframes 2\ndump error.bin\n" +
                            "click 39 27\nframes 2\ndump after.bin\n",
                  .files = {{"sub/.keep", ""}},
                  .unprivileged = true});
    ASSERT_EQ(run.status, 3) << run.err;
    e2e::Dump error = run.dump("error.bin");
    EXPECT_EQ(centred(error, "[ SAVING ERROR ]", 22), "[ SAVING ERROR ]");
    EXPECT_EQ(centred(error, c.name, 24), c.name);
    const std::string reason = "the name ends in / and names no file";
    EXPECT_EQ(centred(error, reason, 25), reason);
    EXPECT_EQ(filesin(run), (std::vector<std::string>{"after.bin", "error.bin", "sub"}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(run.dir() / "sub"),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_NE(statusline(run.dump("after.bin")).find("CURRENT FONT: [untitled]"), std::string::npos);
  }
}

// A name longer than the field, in a subfolder of the current folder: the field shows its end
// after a mark, and the file is written under the whole name there.
TEST(SaveDialog, ALongNameScrollsAndIsWrittenWhole) {
  std::string name;
  for (int n = 0; name.size() < 150; ++n) name += "part" + std::to_string(n) + "-";
  name += "end.psf";
  auto run =
      e2e::run({.script = "frames 1\n" + typed("sub/" + name, "dump typing.bin\nkey enter\nframes 2\n") +
                          "dump after.bin\n",
                .files = {{"work/sub/.keep", ""}},
                .folder = "work"});
  ASSERT_EQ(run.status, 3) << run.err;
  ASSERT_TRUE(run.has("work/sub/" + name)) << run.err;
  e2e::Dump typing = run.dump("work/typing.bin");
  const std::string shown = typing.text(5, 76, kFieldRow);
  EXPECT_EQ(static_cast<unsigned char>(shown[0]), 174u);  // the mark of a name cut at its start
  EXPECT_EQ(shown.substr(1, 70), name.substr(name.size() - 70));
  EXPECT_EQ(shown[71], ' ');  // the cursor's column after the last character
  EXPECT_TRUE(savedstatus(run.dump("work/after.bin"), name.substr(0, 20)))
      << statusline(run.dump("work/after.bin"));
}

// A font with a file starts the dialog with its own name in its own folder, selected: Enter
// alone asks to replace the file, the first typed character replaces the whole name, an arrow,
// Home or End keeps it for editing there. An untitled font starts empty in the current folder.
TEST(SaveDialog, ItStartsWithTheFontsOwnNameInItsFolder) {
  struct Case {
    const char* what;
    std::string keys;     // after F12
    std::string written;  // the file written without a question, "" for the question
  };
  const Case cases[] = {
      {"Enter alone", "key enter\n", ""},
      {"a name typed over it", "type b.psf\nkey enter\n", "fonts/b.psf"},
      {"Home, then typed", "key home\ntype new-\nkey enter\n", "fonts/new-a.psf"},
      {"arrows, then typed", "key left\nkey left\nkey left\nkey left\ntype b\nkey enter\n", "fonts/ab.psf"},
      {"End, then typed", "key end\ntype u\nkey enter\n", "fonts/a.psfu"},
      {"End, then Backspace", "key end\nkey backspace\nkey backspace\nkey backspace\ntype bdf\nkey enter\n",
       "fonts/a.bdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto run = e2e::run({.args = {"/l:fonts/a.psf"},
                         .script = "frames 1\nclick 12 5\nkey f12\nframes 3\ndump open.bin\n" + c.keys +
                                   "frames 2\ndump after.bin\n",
                         .files = {{"fonts/a.psf", psf2withtable()}}});
    ASSERT_EQ(run.status, 3) << run.err;
    e2e::Dump open = run.dump("open.bin");
    const std::string folder = open.text(5, 76, 21);
    EXPECT_EQ(folder.substr(folder.find_last_not_of(' ') - 8, 9), "run/fonts") << folder;
    EXPECT_EQ(open.text(5, 10, kFieldRow), "a.psf ");
    EXPECT_EQ(open.attribute(5, kFieldRow), 0xF2);  // selected: green on white
    EXPECT_EQ(open.attribute(10, kFieldRow), kWhiteOnGreen);
    e2e::Dump after = run.dump("after.bin");
    if (c.written.empty()) {
      EXPECT_EQ(centred(after, "[ FILE EXISTS ]", 22), "[ FILE EXISTS ]");
      continue;
    }
    EXPECT_TRUE(run.has(c.written)) << c.written;
    EXPECT_EQ(run.file("fonts/a.psf"), psf2withtable());
    EXPECT_TRUE(savedstatus(after, c.written.substr(6))) << statusline(after);
  }

  auto untitled = e2e::run({.script = "frames 1\nkey f12\nframes 3\ndump open.bin\n",
                            .files = {{"work/.keep", ""}},
                            .folder = "work"});
  e2e::Dump open = untitled.dump("work/open.bin");
  EXPECT_EQ(open.text(5, 76, kFieldRow), std::string(72, ' '));
  EXPECT_EQ(open.attribute(5, kFieldRow), kWhiteOnGreen);
  const std::string folder = open.text(5, 76, 21);
  EXPECT_EQ(folder.substr(folder.find_last_not_of(' ') - 7, 8), "run/work") << folder;
}

// The field takes a name as long as the system's longest path and no more: the ending typed
// past that is lost, and the ".vgx" a name of no ending gets makes it too long to save.
TEST(SaveDialog, ANameBeyondTheLongestPathIsRefused) {
  const std::string name(4095, 'n');
  auto run = e2e::run({.script = "frames 1\nclick 12 5\n" +
                                 typed(name + ".psf", "key enter\nframes 1\ndump error.bin\n") +
                                 "click 39 27\nframes 2\ndump after.bin\n"});
  ASSERT_EQ(run.status, 3) << run.err;
  e2e::Dump error = run.dump("error.bin");
  EXPECT_EQ(centred(error, "[ SAVING ERROR ]", 22), "[ SAVING ERROR ]");
  EXPECT_EQ(centred(error, "the name is too long", 25), "the name is too long");
  // The name's end after the cut mark: ".vgx" where the ".psf" typed past the limit was lost.
  EXPECT_EQ(error.character(10, 24), 174);
  EXPECT_EQ(error.text(11, 69, 24), std::string(55, 'n') + ".vgx");
  EXPECT_EQ(filesin(run), (std::vector<std::string>{"after.bin", "error.bin"}));
  EXPECT_NE(statusline(run.dump("after.bin")).find("CURRENT FONT: [untitled]"), std::string::npos);
}

}  // namespace
