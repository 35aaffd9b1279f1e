// The open dialog (Ctrl+O) under the headless script: what it lists of a folder and how, its
// moves through folders and the list, and what opening or leaving it does to the font.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/screen.h"

namespace {

constexpr int kListRow = 8;  // the list's first row
constexpr int kWholeNameRow = 42;
const std::string kLongName = "an-uncommonly-long-font-name-that-no-column-of-the-list-holds.psf";

std::string u16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

// A PSF1 font of 256 glyphs of 16 rows, glyph 0 with its top left pixel set.
std::string psf1font() {
  return std::string("\x36\x04\x00\x10", 4) + '\x80' + std::string(256 * 16 - 1, '\0');
}

// A PSF2 font of count glyphs of width x height, without a table.
std::string psf2font(unsigned count, unsigned width, unsigned height) {
  std::string bytes("\x72\xB5\x4A\x86", 4);
  const unsigned each = height * ((width + 7) / 8);
  for (unsigned v : {0u, 32u, 0u, count, each, height, width}) bytes += u16(v & 0xFFFF) + u16(v >> 16);
  return bytes + std::string(count * each, '\x18');
}

// A folder with a long name, two subfolders (one holding a font), a file that is no font, a
// PSF of 16-pixel glyphs the editor cannot hold and a raw font of 14 rows.
std::map<std::string, std::string> folder() {
  return {{kLongName, psf1font()},
          {"zeta/inner.psf", psf2font(128, 8, 8)},
          {"alpha/readme.txt", "no font here"},
          {"notes.txt", "not a font at all"},
          {"wide.psf", psf2font(256, 16, 16)},
          {"b.vgx", std::string(3584, '\0')}};
}

// The name column of a list row, without the blanks after it.
std::string name(const e2e::Dump& dump, int row) {
  std::string text = dump.text(5, 48, row);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string columns(const e2e::Dump& dump, int row) { return dump.text(51, 76, row); }

TEST(OpenDialog, ListsFoldersThenFontsWithTheirFormatCountAndHeight) {
  auto run = e2e::run({.script = "frames 1\nkey ctrl-o\nframes 1\nmove 10 12\nframes 1\ndump list.bin\n",
                       .files = folder(),
                       .links = {{"linked", "zeta"}, {"gone", "nowhere"}}});
  e2e::Dump list = run.dump("list.bin");
  ASSERT_NE(list.text(1, 80, 4).find("[ OPEN FONT ]"), std::string::npos) << list.text(1, 80, 4);
  EXPECT_NE(list.text(5, 76, 5).find("/run"), std::string::npos) << list.text(5, 76, 5);
  // Folders first, then fonts, each in name order; neither the text file nor the wide PSF.
  EXPECT_EQ(name(list, kListRow), "..");
  EXPECT_EQ(name(list, kListRow + 1), "alpha");
  EXPECT_EQ(name(list, kListRow + 2),
            "linked");  // a link to a folder is a folder; a dangling one is left out
  EXPECT_EQ(name(list, kListRow + 3), "zeta");
  EXPECT_EQ(name(list, kListRow + 4), kLongName.substr(0, 43) + "\xAF");
  EXPECT_EQ(name(list, kListRow + 5), "b.vgx");
  EXPECT_EQ(name(list, kListRow + 6), "");
  EXPECT_NE(columns(list, kListRow + 3).find("<FOLDER>"), std::string::npos);
  EXPECT_EQ(columns(list, kListRow + 4), "PSF1      256     16      ");
  EXPECT_EQ(columns(list, kListRow + 5), "raw       256     14      ");
  // The current entry (the first) is marked, and named below the list, not the one under the pointer.
  EXPECT_EQ(list.text(5, 76, kWholeNameRow), ".." + std::string(70, ' '));
  EXPECT_EQ(list.attribute(5, kListRow), kWhiteOnGrey);
  EXPECT_NE(list.attribute(5, kListRow + 1), kWhiteOnGrey);
}

// The line below the list names the current entry whole, wherever the pointer is, as the keys
// and the typed letters move it.
TEST(OpenDialog, TheLineBelowNamesTheCurrentEntryWhole) {
  struct Case {
    const char* steps;
    std::string named;
  };
  const Case cases[] = {
      {"move 10 9\nkey down\nframes 1\nkey down\nframes 1\nkey down\n", kLongName},
      {"move 10 12\ntype b\n", "b.vgx"},  // the pointer on the long name
      {"move 10 12\ntype b\nframes 1\nkey up\n", kLongName},
      {"move 10 30\nkey down\nframes 1\nkey down\n", "zeta"},  // the pointer on no entry
  };
  for (const Case& c : cases) {
    auto run = e2e::run(
        {.script = std::string("frames 1\nkey ctrl-o\nframes 1\n") + c.steps + "frames 2\ndump d.bin\n",
         .files = folder()});
    EXPECT_EQ(run.dump("d.bin").text(5, 76, kWholeNameRow), c.named + std::string(72 - c.named.size(), ' '))
        << c.steps;
  }
}

TEST(OpenDialog, GoesIntoAFolderAndUpAndOpensAFontThere) {
  auto run = e2e::run({.script = "frames 1\n"
                                 "key ctrl-o\nframes 1\n"
                                 "type z\nframes 1\n"  // typed letters: zeta
                                 "key enter\nframes 1\n"
                                 "frames 1\n"
                                 "dump inside.bin\n"
                                 "key backspace\nframes 1\n"
                                 "frames 1\n"
                                 "dump up.bin\n"
                                 "click 6 10\nframes 1\n"  // zeta again, by a click
                                 "frames 1\n"
                                 "type i\nframes 1\ntype n\nframes 1\n"
                                 "key enter\nframes 1\n"
                                 "frames 2\n"
                                 "dump opened.bin\n",
                       .files = folder()});
  e2e::Dump inside = run.dump("inside.bin");
  EXPECT_NE(inside.text(5, 76, 5).find("/run/zeta"), std::string::npos) << inside.text(5, 76, 5);
  EXPECT_EQ(name(inside, kListRow), "..");
  EXPECT_EQ(name(inside, kListRow + 1), "inner.psf");
  EXPECT_EQ(columns(inside, kListRow + 1), "PSF2      128     8       ");

  e2e::Dump up = run.dump("up.bin");
  EXPECT_EQ(name(up, kListRow + 2), "zeta");
  EXPECT_EQ(name(up, kListRow + 4), "b.vgx");

  e2e::Dump opened = run.dump("opened.bin");
  EXPECT_NE(statusline(opened).find("CURRENT FONT: inner.psf"), std::string::npos) << statusline(opened);
  EXPECT_EQ(opened.character(29, 28), 254);  // the 8-row radio is the current height
  EXPECT_EQ(run.file("zeta/inner.psf"), psf2font(128, 8, 8));
}

TEST(OpenDialog, EnterOnParentAndEscLeaveTheFontAsItWas) {
  auto run = e2e::run(
      {.args = {"/l:b.vgx"},
       .script =
           "frames 1\ndump before.bin\n"
           "key ctrl-o\nframes 1\nkey enter\nframes 1\ndump parent.bin\nkey esc\nframes 2\ndump after.bin\n",
       .files = folder()});
  e2e::Dump parent = run.dump("parent.bin");
  EXPECT_EQ(parent.text(5, 76, 5).find("/run"), std::string::npos) << parent.text(5, 76, 5);
  EXPECT_EQ(run.file("before.bin"), run.file("after.bin"));
  EXPECT_NE(statusline(run.dump("after.bin")).find("CURRENT FONT: b.vgx"), std::string::npos);
}

TEST(OpenDialog, AsksFirstWhenTheFontHasUnsavedChanges) {
  auto run = e2e::run({.args = {"/l:b.vgx"},
                       .script = "frames 1\n"
                                 "click 11 5\nframes 1\n"  // a pixel drawn: unsaved changes
                                 "frames 1\n"
                                 "key ctrl-o\nframes 1\n"
                                 "frames 1\n"
                                 "dump asked.bin\n"
                                 "click 42 27\nframes 1\n"  // ABORT
                                 "frames 2\n"
                                 "dump aborted.bin\n"
                                 "key ctrl-o\nframes 1\n"
                                 "frames 1\n"
                                 "click 31 27\nframes 1\n"  // PROCEED
                                 "frames 1\n"
                                 "type a\nframes 1\ntype n\nframes 1\n"
                                 "key enter\nframes 1\n"
                                 "frames 2\n"
                                 "dump opened.bin\n",
                       .files = folder()});
  e2e::Dump asked = run.dump("asked.bin");
  EXPECT_NE(asked.text(1, 80, 22).find("[ CHANGES MADE ]"), std::string::npos) << asked.text(1, 80, 22);
  e2e::Dump aborted = run.dump("aborted.bin");
  EXPECT_EQ(aborted.text(1, 80, 4).find("[ OPEN FONT ]"), std::string::npos);
  EXPECT_EQ(aborted.character(11, 5), 219);  // the drawn pixel is still there
  e2e::Dump opened = run.dump("opened.bin");
  EXPECT_NE(statusline(opened).find("CURRENT FONT: " + kLongName.substr(0, 20)), std::string::npos)
      << statusline(opened);
  EXPECT_EQ(opened.character(11, 5), 219);  // the long-named font's own first pixel
  EXPECT_EQ(opened.character(12, 5), 0x20);
}

// Folders and fonts whose names the C locale and a language's collation order apart: case,
// punctuation, an accented letter.
std::map<std::string, std::string> mixedcase() {
  std::map<std::string, std::string> files;
  for (const char* name : {"Thai.vgx", "alt-8x16.vgx", "b.vgx", "Zeta.vgx", "_under.vgx",
                           "\xC3\xA1"
                           "bc.vgx",
                           "a b.vgx"})
    files[name] = std::string(2048, '\0');
  for (const char* folder : {"Sub", "alpha", "Beta"}) files[std::string(folder) + "/notes.txt"] = "no font";
  return files;
}

// The lines a shell command writes.
std::vector<std::string> lines(const std::string& command) {
  std::vector<std::string> out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  std::string text;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
    text.append(buffer, got);
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) out.push_back(line);
  return out;
}

// A UTF-8 locale of a language on this machine, or "" when there is none.
std::string languagelocale() {
  const std::string was = std::setlocale(LC_COLLATE, nullptr);
  std::string found;
  if (std::setlocale(LC_COLLATE, "en_US.UTF-8")) found = "en_US.UTF-8";
  for (const std::string& name : lines("locale -a"))
    if (found.empty() && name.find(".utf8") != std::string::npos && !name.starts_with("C.") &&
        std::setlocale(LC_COLLATE, name.c_str()))
      found = name;
  std::setlocale(LC_COLLATE, was.c_str());
  return found;
}

// The list's names, ".." left out, are those ls lists of the folder in the same locale: folders
// first, then fonts, each in the locale's order.
void expectlsorder(const std::string& locale) {
  SCOPED_TRACE(locale);
  auto run = e2e::run({.script = "frames 1\nkey ctrl-o\nframes 1\ndump ../d.bin\n",
                       .files = mixedcase(),
                       .env = {{"LC_ALL", locale}}});
  e2e::Dump d = run.dump("../d.bin");
  ASSERT_EQ(name(d, kListRow), "..");
  std::vector<std::string> shown;
  for (int row = kListRow + 1; !name(d, row).empty(); ++row) shown.push_back(name(d, row));
  EXPECT_EQ(shown, lines("cd '" + run.dir().string() + "' && LC_ALL=" + locale +
                         " ls -1 --group-directories-first"));
}

TEST(OpenDialog, SortsNamesByTheirBytesInTheCLocale) { expectlsorder("C.UTF-8"); }

TEST(OpenDialog, SortsNamesAsTheUsersLanguageDoes) {
  const std::string language = languagelocale();
  if (language.empty()) GTEST_SKIP() << "no UTF-8 locale of a language on this machine (locale -a)";
  expectlsorder(language);
}

// Forty raw fonts: more than the list's rows.
std::map<std::string, std::string> manyfonts() {
  std::map<std::string, std::string> files;
  for (int n = 0; n < 40; ++n)
    files[(n < 10 ? "f0" : "f") + std::to_string(n) + ".vgx"] = std::string(2048, '\0');
  return files;
}

TEST(OpenDialog, PageKeysAndTheWheelScrollTheList) {
  // An extended key takes two passes: its 0, then its scan code.
  struct Case {
    const char* steps;
    const char* firstrow;  // the name on the list's first row
    int currentrow;        // the row of the marked entry
  };
  const Case cases[] = {
      {"key pgdn\nframes 1\n", "f00.vgx", kListRow + 32},  // entry 33 of 41, on the bottom row
      {"key pgdn\nframes 2\nkey pgup\n", "..", kListRow},  // back to the first entry, on the top row
      {"move 20 20\nwheel down 3\n", "f02.vgx", kListRow},
      {"key end\nframes 1\n", "f07.vgx", kListRow + 32},
  };
  for (const Case& c : cases) {
    auto run = e2e::run(
        {.script = std::string("frames 1\nkey ctrl-o\nframes 1\n") + c.steps + "frames 2\ndump d.bin\n",
         .files = manyfonts()});
    e2e::Dump d = run.dump("d.bin");
    EXPECT_EQ(name(d, kListRow), c.firstrow) << c.steps;
    EXPECT_EQ(d.attribute(5, c.currentrow), kWhiteOnGrey) << c.steps;
  }
}

}  // namespace
