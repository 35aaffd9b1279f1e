// The characters each glyph stands for, and the user's edits of them.
//
// A glyph's characters come from the font's own Unicode table (state.opened.unicode) when it
// has one, else from the code page its file's name tells (state.codepage), else from code page
// 437. Editing a glyph's characters gives a font without a table one: that code page's table
// for all its glyphs, with the edit in it. The table is saved only
// by the formats that hold one (PSF1, PSF2 and BDF); the edit of a font that saves in any
// other is refused.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "font/formats/formats.h"

namespace font {

// The characters of glyph `code` (0..255): its entry in the font's table, else its character in
// the code page of the font's name, else its code page 437 character with the stand-ins of that
// table; an empty entry past the table.
const Mapping& charactersof(int code);

// "U+0430" for one character, "U+0041+0301" for a sequence.
std::string unicodetext(std::u32string_view chars);

// A glyph's characters as the user types them: blank-separated words, each "U+XXXX" (1 to 6
// hex digits, in either case) for a character, "U+XXXX+XXXX..." for a sequence, or any other
// word for the characters it is made of (typed as code page 437 bytes). The whole line "NONE"
// (in either case) is no character at all. `error` says what is wrong, in capitals, when the
// line cannot be taken; nothing is parsed then.
struct TypedCharacters {
  Mapping mapping;
  std::string error;
};
TypedCharacters parsecharacters(std::string_view typed);

// Why the font's characters cannot be edited, in capitals, as its SAVE keeps no table; "" when
// they can.
std::string tablerefusal();

// A character, or a sequence, typed for one glyph that another glyph of the font has.
struct Taken {
  std::u32string chars;
  int glyph;
};
// What of the line typed for glyph `code` other glyphs have, in the order typed (the first
// glyph that has each); nothing when the line would be refused. The kernel takes the last glyph
// a character is given to, so such an edit is asked about first.
std::vector<Taken> takenelsewhere(int code, std::string_view typed);

// Gives glyph `code` the characters typed, each taken away from any other glyph that has it:
// "" when done (the font is marked changed when the table changes), else why nothing changed,
// in capitals.
std::string setcharacters(int code, std::string_view typed);

}  // namespace font
