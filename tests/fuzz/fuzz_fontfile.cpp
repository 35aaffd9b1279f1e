// The font file reader: any file is either read whole, with the height its size gives and
// every byte back as packfont writes it, or refused with the font as it was.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "font/font.h"
#include "font/fontfile.h"
#include "support.h"

using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::writefile("font.vgx", data, size);
  // Something in every row, the rows beyond the height included, so that clearing shows.
  static font::FontState before;
  for (int n = 0; n < 256; ++n)
    for (int x = 1; x <= 8; ++x)
      for (int y = 1; y <= 16; ++y) font::state.table[n][x][y] = static_cast<uint8_t>((n + x + y) & 1);
  font::state.fontsize = 14;
  font::state.changed = 1;
  before = font::state;

  const font::ReadResult result = font::readfont("font.vgx");
  const int height = font::heightforsize(static_cast<long long>(size));
  if (result != font::ReadResult::read) {
    require(height == 0);
    require(std::memcmp(&before, &font::state, sizeof before) == 0);
    return 0;
  }
  require(height != 0 && font::state.fontsize == height && font::state.changed == 0);
  const std::vector<uint8_t> packed = font::packfont();
  require(packed.size() == size && std::memcmp(packed.data(), data, size) == 0);
  for (int n = 0; n < 256; ++n)
    for (int x = 1; x <= 8; ++x)
      for (int y = height + 1; y <= 16; ++y) require(font::state.table[n][x][y] == 0);
  return 0;
}
