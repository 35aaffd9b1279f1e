// The font being edited and everything that acts on it as a whole: the glyph table with the
// current character, height, selection, unsaved-changes flag and file name; the copies of the
// adapter's ROM fonts. The font file (fontfile.h) and loading a font file into the adapter
// (setfont.h) have headers of their own.
//
// There is one font, the plain struct `state`. A pixel is one byte, 0 or 1, at
// table[character 0..255][column 1..8][row 1..16]; column 0, row 0 and entries 256..259 are
// never used. Rows beyond fontsize are 0 in every glyph.
#pragma once

#include <cstdint>
#include <string>

#include "font/formats/formats.h"
#include "font/history.h"
#include "platform/files.h"

namespace font {

// The longest file name the font keeps: any path the system takes.
inline constexpr int kFilenameChars = platform::kPathMax - 1;
// The longest name LOAD's picker offers.
inline constexpr int kListedNameChars = 64;
inline constexpr const char* kUntitled = "[untitled]";

// The font being edited: one plain struct, so that a whole state (or its glyphs and height)
// can be copied or kept. A copy shares the ROM copies: they are blocks that font/ allocates
// once (allocbios) and releases (releasebios), not part of what a copy owns.
struct FontState {
  uint8_t table[260][9][17];
  uint8_t buffer[9][17];        // the copy/paste glyph, [column][row]
  int8_t selection[256];        // 1 selected, 0 not
  uint8_t letter = 0;           // the current character
  int16_t fontsize = 16;        // 8, 14 or 16
  int16_t changed = 0;          // 1 while there are unsaved changes
  char filename[kFilenameChars + 1];
  // The format of the file as it was opened, which a save writes back: format, layout,
  // Unicode table and glyph count (its bitmaps are not kept). Raw for a new font.
  Font opened;
  // The code page a font without a table of its own is in, from its file's name
  // (namedcodepage) when no code page was given; "" for code page 437.
  std::string codepage;
  uint8_t* biosfont16 = nullptr;  // the ROM fonts, 256 glyphs of 16, 14 and 8 rows
  uint8_t* biosfont14 = nullptr;
  uint8_t* biosfont8 = nullptr;
};

// The one font of the program. Every layer reaches the font through this name.
extern FontState state;

// Block sizes of the ROM copies (20 bytes more than they hold).
inline constexpr int kBios16Bytes = 4116;
inline constexpr int kBios14Bytes = 3604;
inline constexpr int kBios8Bytes = 2068;

// Allocates the three ROM copies (16, 14, 8 rows, in that order); false when any is missing.
bool allocbios();
// Releases the ROM copies; the pointers are nullptr afterwards.
void releasebios();
// Fills the three ROM copies from the adapter's font addresses.
void putbios();
// 1 when the glyph has any set pixel in any of its 16 rows, else 0.
int hasdata(int character);
// Empties the font: changed 1, filename "[untitled]", every pixel 0, a raw font file.
void newfont();
// Clears the rows beyond height in every glyph, sets fontsize, marks the font changed.
void setfontsize(int height);
// Every pixel of every glyph 0.
void cleartable();
// A target of an edit: the current glyph, or a selected one.
bool target(int character);
// True while filename is "[untitled]".
bool untitled();
// The ROM copy for a height (16, 14 or 8).
const uint8_t* biosfont(int height);
// The glyph table and the packed fonts that everything outside the editing loops speaks of:
// a `Font` of 256 glyphs, 8 x fontsize, one byte a row with bit 7 column 1 (as a raw font file
// holds them), and the history's Snapshot, the same rows with 16 a glyph. One pair of routines
// packs and unpacks them both.
// The glyphs at fontsize as a font: 256 glyphs, raw layout, no table.
Font packtable();
// A font's glyphs into the table and its height into fontsize: glyphs past its count (at most
// 256 are taken) and rows past its height empty; nothing else changes. The font is one the
// editor takes (font/editorfont.h).
void unpacktable(const Font& font);
// The glyphs and the height as the undo history keeps them.
Snapshot snapshot();
// Puts a snapshot's glyphs and height into the font; nothing else changes.
void restore(const Snapshot& s);

// ---- Glyph operations (glyphs.cpp) ----
// They work on rows 1..fontsize and columns 1..8 and leave `changed` to the caller.
enum class Move { left, right, up, down, flip, mirror };
// Shifts (with wrap-around), flips upside down or mirrors a glyph; every pixel moves at once.
void movechar(int character, Move how);
void clearchar(int character);
void fillchar(int character);
void invertchar(int character);
// The glyph from the ROM copy of the current height.
void romchar(int character);
// romchar for every glyph, and for every empty glyph.
void romfont();
void romempty();
// The current glyph into the paste glyph `buffer`.
void copychar();
// The paste glyph over a glyph: in place of its pixels, or set pixels only.
void pasteall(int character);
void pasteover(int character);
// The 26 capital letters over the small ones, and back.
void uppertolower();
void lowertoupper();
// Runs an operation on every target of an edit, in ascending order.
void ontargets(void (*operation)(int character));

// Sets every state back to program start (for tests).
void reset();

}  // namespace font
