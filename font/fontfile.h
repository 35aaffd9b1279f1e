// The font file: 256 glyphs of fontsize row bytes, glyph after glyph, top row first; in each
// byte bit 7 is column 1, the leftmost pixel. No header: the height follows from the size
// (2048, 3584 or 4096 bytes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"

namespace font {

// The height a font file of this many bytes holds: 16, 14 or 8; 0 for any other size.
int heightforsize(long long bytes);
// The file's bytes for the glyph table at fontsize.
std::vector<uint8_t> packfont();

// Writes the font under name without ever destroying the previous file: an unnamed file in
// the same folder, every write and the close checked, flushed to disk, put in the name's place.
// On failure the step and the system's reason, with the old file as it was and no temporary
// file left.
platform::FileStatus writefont(const char* name);
// Writes the font to a new file; false, writing nothing, when name already exists.
bool writenewfont(const char* name);

// How a read of a font file ended: read; no file of that name; a file that is no font file
// (not a regular file, or a size no font file has); or one that is there but cannot be read
// (no read permission, for one), for the system's reason.
enum class ReadResult { read, missing, notfont, unreadable };
ReadResult readresult(const platform::FileStatus& status);
// Reads the font file into the table and takes fontsize from its size, changed 0. The font
// state is not touched unless the result is `read`. reason, when given, receives the system's
// words for an `unreadable` file.
ReadResult readfont(const char* name, std::string* reason = nullptr);

}  // namespace font
