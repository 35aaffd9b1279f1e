// Loading a font file into the adapter's character generator. The font's rows (as a raw font
// file holds them, whatever the file's format) go to font block 0, glyph after glyph, where
// they replace the shapes of the character codes on the text screen at once; the mode and the
// cell height stay as they were.
#pragma once

#include <string>

#include "font/openfont.h"

namespace font {

// Loads the font file into block 0: the first 16 rows of every glyph are blanked, then the
// font's rows are loaded, as many a glyph as its height (8, 14 or 16), and the answer is ok().
// The file is read whole before the adapter is touched: unless the answer is ok(), the
// adapter's font is as it was, and the answer is openfont's problem, or nomemory when the
// 4096-byte block to load it through could not be allocated. A font of another program, read
// through FreeType, is made height_px rows high, laid out in the code page named (437 when
// codepage is empty).
OpenResult setfont(const char* fname, int height_px = 16, const std::string& codepage = "");

}  // namespace font
