// The font file: the glyph table read from a file of any format the editor takes (formats.h)
// and written back in the format it was opened in. The raw font file holds 256 glyphs of
// fontsize row bytes, glyph after glyph, top row first; in each byte bit 7 is column 1, the
// leftmost pixel. No header: the height follows from the size (2048, 3584 or 4096 bytes).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "font/formats/formats.h"
#include "font/openfont.h"
#include "platform/files.h"

namespace font {

// The height a font file of this many bytes holds: 16, 14 or 8; 0 for any other size.
int heightforsize(long long bytes);

// How a save ended: the format refused the font (refusal says why), or the file's step that
// failed with the system's reason, or neither.
struct SaveResult {
  std::string refusal;
  platform::FileStatus file;

  bool ok() const { return refusal.empty() && file.ok(); }
};
// Writes the font under name, in the format it was opened in (state.opened; a C header's array
// and a BDF's family are named after name's stem), without ever
// destroying the previous file: an unnamed file in the same folder, every write and the close
// checked, flushed to disk, put in the name's place. On failure the old file is as it was and
// no temporary file is left.
SaveResult writefont(const char* name);
// The font's file as writefont writes it under name with the layout of `opened` (its format,
// gzip stream, flags, header, trailer and table): the bytes, or the format's refusal.
WriteResult fontbytes(const char* name, const Font& opened);
// The layout a save under a name of the user's choosing gives the font: the format the name's
// ending names (formatforname), gzipped when it ends in ".gz". Where that is the format the
// font was opened in (PSF1 and PSF2 both answer ".psf"), the font keeps its layout whole;
// otherwise it has that format's plain layout with the font's own table, or, for a font without
// one, the table of the code page its name tells (state.codepage). Nothing for a name of no
// format that is written.
std::optional<Font> layoutforname(const char* name);
// The font as its rescue file holds it: the bytes SAVE writes in the format it was opened in
// (its table, flags, header, trailer and scale; a font of a gzip stream as the plain font
// inside), and the ending of that format's files. A font that format writes no file of (one
// read through FreeType, or one its writer refuses) is a raw font file, ".vgx".
struct RescueFont {
  std::vector<uint8_t> bytes;
  std::string ending;
};
RescueFont rescuefont();
// From now on the font is saved as a raw font file (a new name ending in ".vgx").
void saveasraw();
// A font file that does not exist yet is saved in the format its name's ending names, as
// --convert writes it (formatforname): a PSF, gzipped when the name ends in ".gz", a PNG
// sheet, a BDF, a C header; raw for the raw names and any other. The font has the table of the
// code page named (codepagetable), and none when none is.
void saveasnamed(const char* name, const std::string& codepage = "");

// Reads the font file, of any format the editor takes, by its content: the table, fontsize
// and the format it was opened in, changed 0. The font state is not touched unless the answer
// is ok(); else it is openfont's problem and reason. A font of another program, read through
// FreeType, is made `height_px` rows high (8, 14 or 16); the answer's `missing` is how many
// codes it has no glyph for (0 for every other format). codepage, when not empty, is the
// layout of a font read through FreeType and the table a font without one is given
// (ReadOptions::codepage). A font without a table, when no code page is given, is in the code
// page its file's name tells (state.codepage).
OpenResult readfont(const char* name, int height_px = 16, const std::string& codepage = "");
// True while SAVE can write the font back in the format it was opened in. A font read through
// FreeType cannot be written in its own format: it is saved under a new name (SAVE AS), so the
// file it came from is never written over.
bool savesinplace();

}  // namespace font
