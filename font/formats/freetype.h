// Fonts of other programs turned into a VGA font: BDF, PCF, bitmap OpenType (.otb) and
// TrueType/OpenType outlines, read through platform/codecs/fontface.h.
//
// A bitmap strike comes in exactly: the tallest strike of at most `height` rows is taken and
// each glyph is placed by its metrics (row = ascent - bitmap_top, column = bitmap_left), so an
// 8 x 14 or 8 x 16 strike gives its pixels bit for bit. An outline font without such a strike
// is rendered monochrome at the largest pixel size at which every advance fits 8 pixels and
// ascender + descender fit the height; each glyph is centred in the cell on one baseline for
// the whole font. Glyphs are found through the font's Unicode charmap for the characters of
// the code page (437 unless another is given), or by code 0..255 in a font whose charmap is not
// Unicode or a BDF whose registry is not ISO10646, position for position.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "font/formats/formats.h"

namespace platform {
class FontFace;
}

namespace font {

struct ImportedFont {
  int height = 16;                                  // 8, 14 or 16
  std::array<std::array<uint8_t, 16>, 256> rows{};  // [code][row]: bit 7 column 1; rows past height 0
  int missing = 0;                                  // codes without a glyph in the file; left empty
  int cut_px = 0;                                   // lit pixels outside the cell, left out
  bool outline = false;                             // rendered from outlines, not taken from a strike
  int ppem = 0;                                     // the strike's height or the outline's pixel size
  bool bycode = false;                              // read by the file's own codes, not the code page
  std::optional<std::vector<Mapping>> layout;       // the characters of the positions the file names
                                                    // (kBdfCodesProperties), which it is laid out by
};

enum class ImportError {
  unreadable,  // FreeType cannot open the file as a font
  noglyphs,    // no glyph for any character of the code page
  nonamed,     // no glyph for any character a file that names its positions' characters names
  toowide,     // the strike's glyphs reach past 8 pixels
  nostrike,    // a bitmap font with no strike of at most the height
  nomemory,    // FreeType ran out of memory
};

// The message for an error, one line without a full stop.
const char* describe(ImportError error);

// The VGA font of `height` rows (8, 14 or 16) in a font file's bytes, or why there is none.
// Positions are found through the code page's table (codepagetable); nullptr: code page 437.
// A face that names the character of each position (bdflayout) is laid out by it instead.
std::variant<ImportedFont, ImportError> importfont(std::vector<uint8_t> bytes, int height,
                                                   const std::vector<Mapping>* codepage = nullptr);
// importfont of a face FreeType has opened.
std::variant<ImportedFont, ImportError> importface(platform::FontFace& face, int height,
                                                   const std::vector<Mapping>* codepage = nullptr);
// The face as a reader answers (readfreetype, readbdf): its font (Format::freetype) at
// options' height and code page, bad with the reason, or not mine when it cannot be read.
Reading readface(platform::FontFace& face, const ReadOptions& options);

// The character of each of the first 256 positions that a BDF of this program names in its
// properties (kBdfCodesProperties), as a table, read from a face of a Unicode charmap that
// keeps them (the BDF, or a PCF made of it); nullopt when it names none, or not all 256 in
// the form the BDF writer gives them (bdf.cpp).
std::optional<std::vector<Mapping>> bdflayout(const platform::FontFace& face);
// The table of a face laid out by bdflayout: that layout, with the whole entry of each position
// whose MIRTAVON_CHARS_XX properties (kBdfCharsProperty) the face keeps in place of its one
// character; a position whose properties are not in the form the writer gives keeps it.
std::vector<Mapping> bdftable(const platform::FontFace& face, std::vector<Mapping> layout);

}  // namespace font
