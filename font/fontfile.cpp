// The font file: the glyph table packed into bytes and unpacked from them. The file itself is
// read and written through platform/files.h: a save replaces the old file in one step or not
// at all, and a read touches the font state only once the whole file is in.
#include "font/fontfile.h"

#include <cstdint>
#include <vector>

#include "font/font.h"
#include "platform/files.h"

namespace font {

namespace {

bool fontsized(long long bytes) { return heightforsize(bytes) != 0; }

void unpackfont(const std::vector<uint8_t>& bytes) {
  const int height = heightforsize(static_cast<long long>(bytes.size()));
  for (int n = 0; n <= 255; ++n)
    for (int y = 1; y <= 16; ++y)
      for (int x = 1; x <= 8; ++x) state.table[n][x][y] = 0;
  for (int n = 0; n <= 255; ++n)
    for (int r = 1; r <= height; ++r) {
      const uint8_t row = bytes[static_cast<size_t>(n * height + r - 1)];
      for (int x = 1; x <= 8; ++x) state.table[n][x][r] = (row >> (8 - x)) & 1;
    }
  state.fontsize = static_cast<int16_t>(height);
  state.changed = 0;
}

}  // namespace

int heightforsize(long long bytes) {
  if (bytes == 4096) return 16;
  if (bytes == 3584) return 14;
  if (bytes == 2048) return 8;
  return 0;
}

std::vector<uint8_t> packfont() {
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(256 * state.fontsize));
  for (int n = 0; n <= 255; ++n)
    for (int r = 1; r <= state.fontsize; ++r) {
      uint8_t row = 0;
      for (int x = 1; x <= 8; ++x)
        if (state.table[n][x][r] == 1) row = static_cast<uint8_t>(row | 1 << (8 - x));
      bytes.push_back(row);
    }
  return bytes;
}

bool writefont(const char* name) { return platform::write_file_safely(name, packfont()).ok(); }

bool writenewfont(const char* name) { return platform::write_new_file(name, packfont()).ok(); }

ReadResult readfont(const char* name) {
  platform::FileBytes file = platform::read_file(name, fontsized);
  if (file.status.missing()) return ReadResult::missing;
  if (!file.status.ok()) return ReadResult::notfont;
  unpackfont(file.bytes);
  return ReadResult::read;
}

}  // namespace font
