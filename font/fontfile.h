// The font file: 256 glyphs of fontsize row bytes, glyph after glyph, top row first; in each
// byte bit 7 is column 1, the leftmost pixel. No header: the height follows from the size
// (2048, 3584 or 4096 bytes).
#pragma once

#include <cstdint>
#include <vector>

namespace font {

// The height a font file of this many bytes holds: 16, 14 or 8; 0 for any other size.
int heightforsize(long long bytes);
// The file's bytes for the glyph table at fontsize.
std::vector<uint8_t> packfont();

// Writes the font under name without ever destroying the previous file: a temporary file in
// the same folder, every write and the close checked, flushed to disk, renamed over the name.
// False on any failure, with the old file as it was and no temporary file left.
bool writefont(const char* name);
// Writes the font to a new file; false, writing nothing, when name already exists.
bool writenewfont(const char* name);

enum class ReadResult { read, missing, notfont };
// Reads the font file into the table and takes fontsize from its size, changed 0. The font
// state is not touched unless the result is `read`.
ReadResult readfont(const char* name);

}  // namespace font
