// The characters of a glyph: from the font's table or code page 437, typed by the user, and
// edited into the table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "font/characters.h"
#include "font/font.h"

using namespace font;

namespace {

// Checks three operations on one glyph's characters: looking them up, parsing a typed line and
// storing the parsed result in the open font. Lookup reads the font's own table if it has one and
// code page 437 otherwise. An edit can turn the second case into the first by creating the table.
// The tests share the global font state, so the fixture resets it and zeroes the change counter
// before each one. Both parsing and editing report failure as a text, and an empty text means
// success.
class Characters : public ::testing::Test {
 protected:
  void SetUp() override {
    font::reset();
    state.changed = 0;
  }
};

// Single characters go in the first list and multi-character sequences in the second; most cases
// need only the first.
Mapping chars(std::vector<char32_t> c, std::vector<std::u32string> s = {}) {
  return {std::move(c), std::move(s)};
}

TEST_F(Characters, TheFontsTableElseCodePage437) {
  // No table: code page 437 with its stand-ins.
  EXPECT_EQ(charactersof(0x01), chars({0x263A}));
  // The glyph's own character comes first, then accented capitals that code page 437 lacks. U+00C4
  // and U+00C5 are not among them because they have codes of their own there.
  EXPECT_EQ(charactersof(0x41), chars({0x41, 0xC0, 0xC1, 0xC2, 0xC3}));
  EXPECT_EQ(charactersof(256), Mapping{});
  // A table of its own wins, an empty entry included; past its end a glyph has none.
  state.opened.unicode = std::vector<Mapping>{chars({0x430}), Mapping{}};
  EXPECT_EQ(charactersof(0), chars({0x430}));
  // The empty entry must not fall back to code page 437, which would give U+263A for code 1.
  EXPECT_EQ(charactersof(1), Mapping{});
  EXPECT_EQ(charactersof(2), Mapping{});
}

TEST_F(Characters, TypedLinesThatAreTaken) {
  struct Case {
    const char* typed;
    Mapping mapping;
  };
  // A word is read as code points only when it begins with U and + together, so either one alone
  // stands for itself.
  const Case cases[] = {
      {"U+0430", chars({0x430})},
      {"u+430 U+0061", chars({0x430, 0x61})},
      {"  U+1F600\t", chars({0x1F600})},
      {"U+10FFFD", chars({0x10FFFD})},
      {"ab", chars({U'a', U'b'})},                             // typed as themselves
      {"\x81", chars({0xFC})},                                 // a code page 437 byte
      {"U+0041+0301 U+41", chars({0x41}, {U"\u0041\u0301"})},  // a sequence beside a character
      {"none", Mapping{}},
      {" NONE ", Mapping{}},
      {"+", chars({U'+'})},
      {"U", chars({U'U'})},
  };
  for (const Case& c : cases) {
    TypedCharacters parsed = parsecharacters(c.typed);
    EXPECT_EQ(parsed.error, "") << c.typed;
    EXPECT_EQ(parsed.mapping, c.mapping) << c.typed;
  }
}

TEST_F(Characters, TypedLinesThatAreRefusedSayWhy) {
  struct Case {
    const char* typed;
    const char* error;
  };
  // Form is checked apart from value: U+1000000 fails for its seven digits, while U+110000 is well
  // formed but lies past U+10FFFF. Duplicates are compared by value, so U+41+301 equals
  // U+0041+0301. In the last case the second n of "none" is already the repeat.
  const Case cases[] = {
      {"", "TYPE THE CHARACTERS, OR NONE FOR NO CHARACTER"},
      {"U+", "U+ IS NOT U+ AND 1 TO 6 HEX DIGITS"},
      {"u+zz", "U+ZZ IS NOT U+ AND 1 TO 6 HEX DIGITS"},
      {"U+0041+", "U+0041+ IS NOT U+ AND 1 TO 6 HEX DIGITS"},
      {"U+1000000", "U+1000000 IS NOT U+ AND 1 TO 6 HEX DIGITS"},
      {"U+110000", "U+110000 IS NO CHARACTER A TABLE HOLDS"},
      {"U+D800", "U+D800 IS NO CHARACTER A TABLE HOLDS"},
      {"U+FFFE", "U+FFFE IS NO CHARACTER A TABLE HOLDS"},
      {"U+FFFF", "U+FFFF IS NO CHARACTER A TABLE HOLDS"},
      {"a U+61", "U+0061 IS GIVEN TWICE"},
      {"U+41+301 U+0041+0301", "U+0041+0301 IS GIVEN TWICE"},
      {"none U+41", "U+006E IS GIVEN TWICE"},  // among other words, "none" is its letters
  };
  for (const Case& c : cases) {
    TypedCharacters parsed = parsecharacters(c.typed);
    EXPECT_EQ(parsed.error, c.error) << c.typed;
    // Words accepted before the bad one are dropped too, such as the "a" in "a U+61".
    EXPECT_EQ(parsed.mapping, Mapping{}) << c.typed;
  }
}

TEST_F(Characters, AnEditGivesATablelessFontCodePage437WithTheEditIn) {
  state.opened.layout.format = Format::psf1;
  EXPECT_EQ(setcharacters(0xC1, "U+0430"), "");
  // Stops the test here if no table was made, since the lines below dereference it.
  ASSERT_TRUE(state.opened.unicode);
  EXPECT_EQ(state.opened.unicode->size(), 256u);
  EXPECT_EQ((*state.opened.unicode)[0xC1], chars({0x430}));
  EXPECT_EQ((*state.opened.unicode)[0xC0], chars({0x2514}));
  EXPECT_EQ(state.changed, 1);
}

TEST_F(Characters, AnEditThatChangesNothingLeavesTheFontUnchanged) {
  state.opened.layout.format = Format::psf2;
  // U+263A is what code page 437 already gives glyph 1, so no table is created and the counter
  // stays at 0.
  EXPECT_EQ(setcharacters(0x01, "U+263A"), "");
  EXPECT_FALSE(state.opened.unicode);
  EXPECT_EQ(state.changed, 0);
}

TEST_F(Characters, RefusedEditsChangeNothing) {
  struct Case {
    Format format;
    const char* typed;
    const char* why;
  };
  // The first four formats refuse even a well-formed character. For PSF1 the limit covers each
  // member of a sequence, so U+41+1F600 fails although U+41 alone would fit.
  const Case cases[] = {
      {Format::raw, "U+0430", "A RAW .VGX FILE HOLDS NO CHARACTERS: ONLY PSF AND BDF DO"},
      {Format::png, "U+0430", "A PNG SHEET HOLDS NO CHARACTERS: ONLY PSF AND BDF DO"},
      {Format::c, "U+0430", "A C HEADER HOLDS NO CHARACTERS: ONLY PSF AND BDF DO"},
      {Format::freetype, "U+0430", "FONTS READ THROUGH FREETYPE SAVE AS .VGX, WITHOUT A TABLE"},
      {Format::psf1, "U+1F600", "PSF1 HOLDS CHARACTERS UP TO U+FFFD ONLY"},
      {Format::psf1, "U+41+1F600", "PSF1 HOLDS CHARACTERS UP TO U+FFFD ONLY"},
      {Format::psf2, "U+XYZ", "U+XYZ IS NOT U+ AND 1 TO 6 HEX DIGITS"},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh font, so a table or count left by one cannot affect the next.
    font::reset();
    state.changed = 0;
    state.opened.layout.format = c.format;
    EXPECT_EQ(setcharacters(0x41, c.typed), c.why) << c.typed;
    EXPECT_FALSE(state.opened.unicode) << c.typed;
    EXPECT_EQ(state.changed, 0) << c.typed;
  }
  // A PSF2 and a BDF take what a PSF1 cannot.
  for (Format format : {Format::psf2, Format::bdf}) {
    font::reset();
    state.opened.layout.format = format;
    EXPECT_EQ(setcharacters(0x41, "U+1F600"), "");
    EXPECT_EQ(charactersof(0x41), chars({0x1F600}));
  }
}

TEST_F(Characters, AnEditOfAFontWithATableTouchesOnlyItsGlyph) {
  state.opened.layout.format = Format::psf2;
  const std::vector<Mapping> before = {chars({0x430}), chars({0x431}), chars({0x432})};
  state.opened.unicode = before;
  EXPECT_EQ(setcharacters(1, "none"), "");
  std::vector<Mapping> expected = before;
  expected[1] = Mapping{};
  // The three entries grow to 256 with empty ones, not code page 437 characters, so glyphs past
  // the old end still have none.
  expected.resize(256);  // every glyph the editor holds has its entry
  EXPECT_EQ(*state.opened.unicode, expected);
  EXPECT_EQ(state.changed, 1);
}

// A character or sequence typed for a glyph that another glyph has is named with that glyph,
// and taking it moves it: the other glyph's entry loses it, whatever else it has stays.
TEST_F(Characters, ACharacterAnotherGlyphHasMovesFromIt) {
  state.opened.layout.format = Format::psf2;
  state.opened.unicode =
      std::vector<Mapping>{chars({0x430}), chars({0x431, 0x434}, {U"\x41\x301"}), chars({0x432})};
  const char* typed = "U+0431 U+0041+0301 U+0433 U+0430";
  const std::vector<Taken> taken = takenelsewhere(0, typed);
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].chars, U"\x431");
  EXPECT_EQ(taken[0].glyph, 1);
  EXPECT_EQ(taken[1].chars, U"\x41\x301");
  EXPECT_EQ(taken[1].glyph, 1);
  EXPECT_EQ(setcharacters(0, typed), "");
  EXPECT_EQ(charactersof(0), chars({0x431, 0x433, 0x430}, {U"\x41\x301"}));
  EXPECT_EQ(charactersof(1), chars({0x434}));
  EXPECT_EQ(charactersof(2), chars({0x432}));
  EXPECT_TRUE(takenelsewhere(0, typed).empty());  // the glyph's own now

  // A font without a table: code page 437's characters are the other glyphs'.
  font::reset();
  state.opened.layout.format = Format::psf1;
  ASSERT_EQ(takenelsewhere(1, "b").size(), 1u);
  EXPECT_EQ(takenelsewhere(1, "b")[0].glyph, 0x62);
  EXPECT_TRUE(takenelsewhere(0x62, "b").empty());
  EXPECT_TRUE(takenelsewhere(1, "U+ZZ b").empty());  // a line that is refused takes nothing
  EXPECT_EQ(setcharacters(1, "b"), "");
  EXPECT_EQ(charactersof(1), chars({'b'}));
  EXPECT_EQ(charactersof(0x62), Mapping{});
}

}  // namespace
