// Loading a font file into the adapter's character generator. The font's rows (as a raw font
// file holds them, whatever the file's format) go to font block 0, glyph after glyph, where
// they replace the shapes of the character codes on the text screen at once; the mode and the
// cell height stay as they were.
#pragma once

#include <string>

namespace font {

enum class SetResult {
  loaded,    // block 0 holds the file's glyphs, the rows below them blank
  missing,     // there is no file of that name
  notfont,     // not a regular file holding a font the editor takes, in any of its formats
  unreadable,  // the file is there but cannot be opened or read (the reason says why)
  nomemory,  // the 4096-byte block could not be allocated
};

// Loads the font file into block 0: the first 16 rows of every glyph are blanked, then the
// font's rows are loaded, as many a glyph as its height (8, 14 or 16). The file is
// read whole before the adapter is touched: unless the result is `loaded`, the adapter's font
// is as it was. reason, when given, receives the system's words for an `unreadable` file. A
// font of another program, read through FreeType, is made height_px rows high, laid out in the
// code page named (437 when codepage is empty).
SetResult setfont(const char* fname, std::string* reason = nullptr, int height_px = 16,
                  const std::string& codepage = "");

}  // namespace font
