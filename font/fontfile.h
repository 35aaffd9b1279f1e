// The font file: 256 glyphs of fontsize row bytes, glyph after glyph, top row first; in each
// byte bit 7 is column 1, the leftmost pixel. No header: the height follows from the size
// (2048, 3584 or 4096 bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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
// The same safe save for any bytes (a font in another format). On failure errno says why.
bool writebytes(const char* name, const std::vector<uint8_t>& bytes);
// Writes the font to a new file; false, writing nothing, when name already exists.
bool writenewfont(const char* name);

enum class ReadResult { read, missing, notfont };
// Reads the font file into the table and takes fontsize from its size, changed 0. The font
// state is not touched unless the result is `read`.
ReadResult readfont(const char* name);

// The whole of a file of at most max_bytes bytes, for the readers of any format. On failure
// nothing, with errno saying why (EFBIG for a larger file, EINVAL for anything but a file).
std::optional<std::vector<uint8_t>> readwhole(const char* name, std::size_t max_bytes);

}  // namespace font
