// The editor's font reader: any file is either read, with a height of 8, 14 or 16, the rows
// beyond it empty and, for a raw font file, every byte back as packtable packs it, or refused
// with the font as it was.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "font/font.h"
#include "font/fontfile.h"
#include "font/formats/formats.h"
#include "support.h"

using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::writefile("font.vgx", data, size);
  // Something in every row, the rows beyond the height included, so that clearing shows.
  for (int n = 0; n < 256; ++n)
    for (int x = 1; x <= 8; ++x)
      for (int y = 1; y <= 16; ++y) font::state.table[n][x][y] = static_cast<uint8_t>((n + x + y) & 1);
  font::state.fontsize = 14;
  font::state.changed = 1;
  static uint8_t before[sizeof font::state.table];
  std::memcpy(before, font::state.table, sizeof before);

  if (!font::readfont("font.vgx").ok()) {
    require(std::memcmp(before, font::state.table, sizeof before) == 0);
    require(font::state.fontsize == 14 && font::state.changed == 1);
    return 0;
  }
  const int height = font::state.fontsize;
  require((height == 8 || height == 14 || height == 16) && font::state.changed == 0);
  for (int n = 0; n < 256; ++n)
    for (int x = 1; x <= 8; ++x)
      for (int y = height + 1; y <= 16; ++y) require(font::state.table[n][x][y] == 0);
  const font::Layout& layout = font::state.opened.layout;
  if (layout.format == font::Format::raw && !layout.gzip) {
    require(font::heightforsize(static_cast<long long>(size)) == height);
    const std::vector<uint8_t> packed = font::packtable().bitmaps;
    require(packed.size() == size && std::memcmp(packed.data(), data, size) == 0);
  }
  return 0;
}
