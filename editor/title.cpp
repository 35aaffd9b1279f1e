// The program's title: the font's file name, a mark while it has unsaved changes, and the
// current glyph with its first character and that character's Unicode name, as
// "koi8-8x16.psf.gz * — C1h U+0430 CYRILLIC SMALL LETTER A", and, for a font without a table
// whose code page its file's name tells, " — code page KOI8-R, from the name". The displays
// show it in the window's title bar and the terminal's title.
//
// It is made again only when what it shows has changed (the glyph, its characters, the name,
// the changed flag or the code page it names): a frame that changes none of them costs a few comparisons.
#include <cstdio>
#include <cstring>
#include <string>

#include "editor/editor.h"
#include "font/characters.h"
#include "font/font.h"
#include "font/formats/formats.h"
#include "platform/codecs/uniname.h"
#include "platform/platform.h"

namespace editor {

namespace {

using font::state;

// What the title was last made from.
struct Shown {
  bool made = false;
  uint8_t letter = 0;
  int changed = 0;
  std::string filename;
  font::Mapping characters;
  std::string codepage;  // of the name, while the font has no table
} shown;

// The code page the title names: that of the font's name, while the font has no table.
std::string namedpage() { return state.opened.unicode ? "" : state.codepage; }

}  // namespace

const char* shownname(const char* name) {
  const char* slash = std::strrchr(name, '/');
  return slash != nullptr ? slash + 1 : name;
}

std::string titletext() {
  std::string text = platform::without_controls(shownname(state.filename));
  if (state.changed) text += " *";
  char code[8];
  std::snprintf(code, sizeof code, "%02Xh", state.letter);
  text += " \u2014 ";
  text += code;
  const font::Mapping& characters = font::charactersof(state.letter);
  if (!characters.chars.empty()) {
    const char32_t first = characters.chars.front();
    text += ' ';
    text += font::unicodetext(std::u32string(1, first));
    const std::string name = platform::unicode_name(first);
    if (!name.empty()) text.append(1, ' ').append(name);
  } else if (!characters.sequences.empty()) {
    text += ' ';
    text += font::unicodetext(characters.sequences.front());
  }
  if (!namedpage().empty()) text += " \u2014 code page " + font::uppercase(namedpage()) + ", from the name";
  return text;
}

void showtitle() {
  const font::Mapping& characters = font::charactersof(state.letter);
  if (shown.made && shown.letter == state.letter && shown.changed == state.changed &&
      shown.filename == state.filename && shown.characters == characters && shown.codepage == namedpage())
    return;
  shown.made = true;
  shown.letter = state.letter;
  shown.changed = state.changed;
  shown.filename = state.filename;
  shown.characters = characters;
  shown.codepage = namedpage();
  platform::set_title(titletext().c_str());
}

}  // namespace editor
