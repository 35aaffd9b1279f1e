// Which character a glyph is, run for real: the title (the font's name, its unsaved-changes
// mark, the current glyph with its first character and that character's Unicode name) as the
// script's `title` reads it, and the characters of a glyph typed in the font view (F4), saved
// into the font's PSF table and read back by kbd's psfgettable, or into a BDF's encodings.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/screen.h"
#include "support/filebytes.h"

namespace {

std::string u16(unsigned v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

// A PSF1 font of 16 rows with empty glyphs and no table.
std::string psf1plain() { return std::string("\x36\x04\x00\x10", 4) + std::string(256 * 16, '\0'); }

// The same with a table: glyph 5 'A' and U+00C1, glyph 6 'b', no other glyph anything.
std::string psf1withtable() {
  std::string bytes = std::string("\x36\x04\x02\x10", 4) + std::string(256 * 16, '\0');
  for (int n = 0; n < 256; ++n) {
    if (n == 5) bytes += u16('A') + u16(0xC1);
    if (n == 6) bytes += u16('b');
    bytes += u16(0xFFFF);
  }
  return bytes;
}

// Line `glyph` of what psfgettable lists of a PSF file in the run's folder ("0x0c1\tU+0430").
std::string psfline(const e2e::Run& run, const std::string& name, int glyph) {
  const std::string listing = (run.dir() / "listing.txt").string();
  const std::string command = "psfgettable '" + (run.dir() / name).string() + "' >'" + listing + "' 2>&1";
  if (std::system(command.c_str()) != 0) return "psfgettable failed: " + testing_support::textof(listing);
  char code[8];
  std::snprintf(code, sizeof code, "0x%03x\t", glyph);
  const std::string text = testing_support::textof(listing);
  const auto at = text.find(std::string("\n") + code);
  return at == std::string::npos ? "" : text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

std::string title(const e2e::Run& run, const std::string& name) {
  std::string text = run.file(name);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// Into the font view, the pointer where `pointer` puts it, F4, the words typed with blanks
// between them (a few keys at a time, as the key buffer holds 15), Enter.
std::string typecharacters(const std::string& pointer, const std::vector<std::string>& words) {
  std::string script = "key f2\nframes 2\n" + pointer + "key f4\nframes 2\n";
  for (std::size_t n = 0; n < words.size(); ++n) {
    if (n > 0) script += "key space\n";
    if (!words[n].empty()) script += "type " + words[n] + "\n";
    script += "frames 1\n";
  }
  return script + "key enter\nframes 2\n";
}

const std::string kSave = "key f2\nframes 2\nclick 18 46\nframes 3\n";  // out of the view, SAVE

TEST(Title, NamesTheFontItsChangesAndTheCurrentGlyphsCharacter) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::map<std::string, std::string> files;
    std::string script;
    std::string title;
  };
  std::string pgdn5;  // a key a pass
  for (int n = 0; n < 5; ++n) pgdn5 += "key pgdn\nframes 2\n";
  // clang-format off
  const Case cases[] = {
      {"untitled", {}, {}, "", "[untitled] — 00h U+0000"},
      {"the font's own table", {"/l:font.psf"}, {{"font.psf", psf1withtable()}}, pgdn5,
       "font.psf — 05h U+0041 LATIN CAPITAL LETTER A"},
      {"a glyph with no character: its code alone", {"/l:font.psf"}, {{"font.psf", psf1withtable()}},
       pgdn5 + "key pgdn\nframes 2\nkey pgdn\nframes 2\n", "font.psf — 07h"},
      {"no table: code page 437, the name without its folder", {"/l:fonts/a.vgx"},
       {{"fonts/a.vgx", std::string(4096, '\0')}}, "key pgup\nframes 2\n", "a.vgx — FFh U+00A0 NO-BREAK SPACE"},
      {"controls in the file's name dropped: C0 and C1 (U+009D, U+009C)",
       {"/l:a\x1b]2;\xc2\x9d" "52;c;aGk=\xc2\x9c.vgx"},
       {{"a\x1b]2;\xc2\x9d" "52;c;aGk=\xc2\x9c.vgx", std::string(4096, '\0')}}, "",
       "a]2;52;c;aGk=.vgx — 00h U+0000"},
      {"unsaved changes", {"/l:a.vgx"}, {{"a.vgx", std::string(4096, '\0')}}, click(11, 5) + kPark,
       "a.vgx * — 00h U+0000"},
      {"saved again", {"/l:a.vgx"}, {{"a.vgx", std::string(4096, '\0')}},
       click(11, 5) + kPark + "click 18 46\nframes 3\n", "a.vgx — 00h U+0000"},
      {"characters typed stay unsaved when a stroke before them is undone", {"/l:font.psf"},
       {{"font.psf", psf1plain()}},
       click(11, 5) + kPark + typecharacters("", {"U+0430"}) + "key f2\nframes 2\nkey ctrl-z\nframes 2\n",
       "font.psf * — 00h U+0430 CYRILLIC SMALL LETTER A"},
  };
  // clang-format on

  for (const Case& c : cases) {
    auto run =
        e2e::run({.args = c.args, .script = "frames 1\n" + c.script + "title t.txt\n", .files = c.files});
    EXPECT_EQ(run.status, 3) << c.what << ": " << run.err;
    EXPECT_EQ(title(run, "t.txt"), c.title) << c.what;
  }
}

TEST(FontViewCharacters, TypedCharactersAreSavedInThePsfTable) {
  struct Case {
    const char* what;
    std::string font;
    std::string script;  // before the characters are typed
    std::string pointer;
    std::vector<std::string> words;
    int glyph;
    std::string line;  // psfgettable's line for the glyph after SAVE
    int otherglyph;    // a glyph the edit leaves as it was
    std::string otherline;
    uint8_t mode;        // the PSF1 mode byte after SAVE
    std::string titled;  // the title before SAVE
    std::string name;    // the view's name of the glyph's first character, once typed
    std::string answer;  // to the question a character another glyph has asks
  };
  // clang-format off
  const Case cases[] = {
      // The current glyph (the pointer off the map); a font without a table gets code page 437's
      // with the edit in it, marked as holding sequences.
      {"a table-less PSF1, the current glyph", psf1plain(), "key pgdn\nframes 2\n", "",
       {"U+0430", "b", "U+0041+0301"}, 1, "0x001\tU+0430 U+0062 U+0041, U+0301", 0xC0, "0x0c0\tU+2514", 0x04,
       "font.psf * — 01h U+0430 CYRILLIC SMALL LETTER A", "CYRILLIC SMALL LETTER A",
       "click 31 27\nframes 2\n"},  // "b" is glyph 62h's: PROCEED
      // Glyph C1h under the pointer: cell (4, 15) of the view in text mode 3.
      {"a table-less PSF1, the glyph under the pointer", psf1plain(), "", "pixel 28 232\n",
       {"u+430"}, 0xC1, "0x0c1\tU+0430", 0x41, "0x041\tU+0041 U+00c0 U+00c1 U+00c2 U+00c3", 0x02,
       "font.psf * — 00h U+0000", "CYRILLIC SMALL LETTER A", ""},
      // Glyph 5 of a font with a table, cell (8, 3): the rest of the table as it was.
      {"a PSF1 with a table", psf1withtable(), "", "pixel 60 40\n",
       {"U+0431", "U+0432"}, 5, "0x005\tU+0431 U+0432", 6, "0x006\tU+0062", 0x02,
       "font.psf * — 00h", "CYRILLIC SMALL LETTER BE", ""},
  };
  // clang-format on

  for (const Case& c : cases) {
    auto run = e2e::run({.args = {"/l:font.psf"},
                         .script = "frames 1\n" + c.script + typecharacters(c.pointer, c.words) + c.answer +
                                   "dump view.bin\ntitle before.txt\n" + kSave + "title after.txt\n",
                         .files = {{"font.psf", c.font}}});
    EXPECT_EQ(run.status, 3) << c.what << ": " << run.err;
    EXPECT_EQ(run.dump("view.bin").text(22, 78, 5), c.name + std::string(57 - c.name.size(), ' ')) << c.what;
    EXPECT_EQ(title(run, "before.txt"), c.titled) << c.what;
    EXPECT_EQ(title(run, "after.txt"), c.titled.substr(0, 8) + c.titled.substr(10)) << c.what;  // no " *"
    const std::string saved = run.file("font.psf");
    ASSERT_GE(saved.size(), 4u) << c.what;
    EXPECT_EQ(saved.substr(0, 2), "\x36\x04") << c.what;
    EXPECT_EQ(static_cast<uint8_t>(saved[2]), c.mode) << c.what;
    EXPECT_EQ(psfline(run, "font.psf", c.glyph), c.line) << c.what;
    EXPECT_EQ(psfline(run, "font.psf", c.otherglyph), c.otherline) << c.what;
  }
}

// A PSF2 of `count` glyphs of 16 rows, glyph n with n in its first row; with a table, glyph 5
// is 'A' and no other glyph anything.
std::string psf2short(int count, bool table) {
  auto u32 = [](unsigned v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
  };
  std::string bytes = std::string("\x72\xB5\x4A\x86", 4) + u32(0) + u32(32) + u32(table ? 1 : 0) +
                      u32(static_cast<unsigned>(count)) + u32(16) + u32(16) + u32(8);
  for (int n = 0; n < count; ++n) bytes += static_cast<char>(n) + std::string(15, '\0');
  for (int n = 0; table && n < count; ++n) bytes += n == 5 ? "A\xFF" : "\xFF";
  return bytes;
}

// Characters typed for a glyph past a short font's count make the font grow to 256 glyphs on
// SAVE, as a pixel drawn there does, the new glyphs empty and without characters but the one
// typed; typed for a glyph within the count, they leave the count as it was.
TEST(FontViewCharacters, TypedPastTheFontsGlyphsTheFontGrows) {
  struct Case {
    const char* what;
    bool table;
    std::string pointer;
    int count;                                       // glyphs saved
    std::vector<std::pair<int, std::string>> lines;  // psfgettable's lines after SAVE
  };
  // Glyph E4h is cell (7, 17) of the view in text mode 3, glyph 5 cell (8, 3).
  const Case cases[] = {
      {"with a table, past its glyphs",
       true,
       "pixel 52 264\n",
       256,
       {{0xE4, "0x0e4\tU+0430"}, {5, "0x005\tU+0041"}, {0x63, "0x063\t"}, {0xE5, "0x0e5\t"}}},
      {"without a table, past its glyphs",
       false,
       "pixel 52 264\n",
       256,
       {{0xE4, "0x0e4\tU+0430"}, {0x41, "0x041\tU+0041 U+00c0 U+00c1 U+00c2 U+00c3"}, {0xC0, "0x0c0\t"}}},
      {"without a table, within its glyphs",
       false,
       "pixel 60 40\n",
       100,
       {{5, "0x005\tU+0430"}, {0x41, "0x041\tU+0041 U+00c0 U+00c1 U+00c2 U+00c3"}}},
  };
  for (const Case& c : cases) {
    const std::string font = psf2short(100, c.table);
    auto run = e2e::run({.args = {"/l:font.psf"},
                         .script = "frames 1\n" + typecharacters(c.pointer, {"U+0430"}) +
                                   "title before.txt\n" + kSave + "title after.txt\n",
                         .files = {{"font.psf", font}}});
    EXPECT_EQ(run.status, 3) << c.what << ": " << run.err;
    EXPECT_TRUE(title(run, "before.txt").starts_with("font.psf * — ")) << c.what;
    EXPECT_TRUE(title(run, "after.txt").starts_with("font.psf — ")) << c.what;
    const std::string saved = run.file("font.psf");
    const std::size_t glyphs = 32 + 16 * static_cast<std::size_t>(c.count), added = glyphs - 32 - 100 * 16;
    ASSERT_GT(saved.size(), glyphs) << c.what;
    EXPECT_EQ(saved.substr(0, 12), font.substr(0, 12)) << c.what;
    EXPECT_EQ(static_cast<uint8_t>(saved[12]), 1) << c.what;  // a table now
    EXPECT_EQ(saved.substr(16, 4), psf2short(c.count, false).substr(16, 4)) << c.what;
    EXPECT_EQ(saved.substr(32, 100 * 16), font.substr(32, 100 * 16)) << c.what;  // the glyphs as they were
    EXPECT_EQ(saved.substr(32 + 100 * 16, added), std::string(added, '\0')) << c.what;  // the new ones empty
    for (const auto& [glyph, line] : c.lines) EXPECT_EQ(psfline(run, "font.psf", glyph), line) << c.what;
  }
}

TEST(FontViewCharacters, ABdfTakesItsEncodingsFromTheTable) {
  // A new font named .bdf saves as BDF: glyph 1 encoded as the character typed, no longer as
  // code page 437's U+263A.
  auto run = e2e::run({.args = {"/l:new.bdf"},
                       .script = "frames 1\nkey pgdn\nframes 2\n" + typecharacters("", {"U+0430"}) + kSave});
  EXPECT_EQ(run.status, 3) << run.err;
  const std::string bdf = run.file("new.bdf");
  EXPECT_NE(bdf.find("\nENCODING 1072\n"), std::string::npos);
  EXPECT_EQ(bdf.find("\nENCODING 9786\n"), std::string::npos);
  EXPECT_NE(bdf.find("\nENCODING 9787\n"), std::string::npos);  // glyph 2 as it was
}

// A character another glyph has: the question names that glyph and says the character moves
// from it; ABORT changes nothing, PROCEED moves it. Esc ends the line input with nothing changed.
TEST(FontViewCharacters, ACharacterAnotherGlyphHasIsTakenOnlyAfterProceed) {
  struct Case {
    const char* what;
    std::string answer;  // after the characters are typed and Enter
    std::string glyph0;  // psfgettable's lines for glyphs 0 and 5 after SAVE
    std::string glyph5;
    bool asked;
  };
  const Case cases[] = {
      {"ABORT", "click 42 27\nframes 2\n", "0x000\t", "0x005\tU+0041 U+00c1", true},
      {"PROCEED", "click 31 27\nframes 2\n", "0x000\tU+0041", "0x005\tU+00c1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto run = e2e::run({.args = {"/l:font.psf"},
                         .script = "frames 1\n" + typecharacters("", {"U+0041"}) + "dump ask.bin\n" +
                                   c.answer + "dump view.bin\n" + kSave,
                         .files = {{"font.psf", psf1withtable()}}});
    EXPECT_EQ(run.status, 3) << run.err;
    e2e::Dump ask = run.dump("ask.bin");
    ASSERT_EQ(ask.rows(), 50);
    EXPECT_EQ(ask.picture(8, 22, 71, 28),
              "╔═════════════════════[ CHARACTER TAKEN ]══════════════════════╗\n"
              "║                                                              ║\n"
              "║                Glyph 05h has U+0041 already.                 ║\n"
              "║        PROCEED moves it from glyph 05h to glyph 00h.         ║\n"
              "║                                                              ║\n"
              "║                     <PROCEED>  <ABORT>                       ║\n"
              "╚══════════════════════════════════════════════════════════════╝\n");
    EXPECT_EQ(run.dump("view.bin").rows(), 25);  // back in the view
    EXPECT_EQ(psfline(run, "font.psf", 0), c.glyph0);
    EXPECT_EQ(psfline(run, "font.psf", 5), c.glyph5);
  }

  auto esc =
      e2e::run({.args = {"/l:font.psf"},
                .script = "frames 1\nkey f2\nframes 2\nkey f4\nframes 2\ntype U+0430\nkey esc\nframes 2\n"
                          "dump view.bin\ntitle t.txt\n" +
                          kSave,
                .files = {{"font.psf", psf1withtable()}}});
  EXPECT_EQ(esc.status, 3) << esc.err;
  e2e::Dump view = esc.dump("view.bin");
  ASSERT_EQ(view.rows(), 25);
  EXPECT_EQ(view.text(22, 35, 6), std::string("TYPE \x05 S\x05MPLE:", 14));  // the line input is gone
  EXPECT_EQ(view.text(22, 33, 4), "UNICODE NONE");
  EXPECT_EQ(title(esc, "t.txt"), "font.psf — 00h");
  EXPECT_EQ(esc.file("font.psf"), psf1withtable());
}

TEST(FontViewCharacters, WrongInputSaysWhyAndChangesNothing) {
  struct Case {
    const char* what;
    std::string file;
    std::string font;
    std::vector<std::string> words;  // nothing: F4 asks for none
    std::string note;                // row 8 of the view, from column 22
  };
  const Case cases[] = {
      {"not hex", "font.psf", psf1plain(), {"U+0430", "U+ZZ"}, "U+ZZ IS NOT U+ AND 1 TO 6 HEX DIGITS"},
      {"past Unicode", "font.psf", psf1plain(), {"U+110000"}, "U+110000 IS NO CHARACTER A TABLE HOLDS"},
      {"given twice", "font.psf", psf1plain(), {"a", "U+61"}, "U+0061 IS GIVEN TWICE"},
      {"more than PSF1 holds",
       "font.psf",
       psf1plain(),
       {"U+1F600"},
       "PSF1 HOLDS CHARACTERS UP TO U+FFFD ONLY"},
      {"an empty line", "font.psf", psf1plain(), {""}, ""},
      {"a raw font",
       "font.vgx",
       std::string(4096, '\0'),
       {},
       "A RAW .VGX FILE HOLDS NO CHARACTERS: ONLY PSF AND BDF DO"},
  };
  for (const Case& c : cases) {
    const std::string typed =
        c.words.empty() ? "key f2\nframes 2\nkey f4\nframes 2\n" : typecharacters("", c.words);
    auto run = e2e::run({.args = {"/l:" + c.file},
                         .script = "frames 1\n" + typed + "dump view.bin\ntitle t.txt\n" + kSave,
                         .files = {{c.file, c.font}}});
    EXPECT_EQ(run.status, 3) << c.what << ": " << run.err;
    e2e::Dump view = run.dump("view.bin");
    ASSERT_EQ(view.rows(), 25) << c.what;
    const std::string note = c.note + std::string(57 - c.note.size(), ' ');
    EXPECT_EQ(view.text(22, 78, 8), note) << c.what;
    EXPECT_EQ(view.text(22, 35, 6), "TYPE A SAMPLE:") << c.what;  // the line input is gone
    EXPECT_EQ(title(run, "t.txt"), c.file + " — 00h U+0000") << c.what;
    EXPECT_EQ(run.file(c.file), c.font) << c.what;  // SAVE wrote the font as it was
  }
}

}  // namespace
