// Loading a font file into the adapter.
//
// The file's size is asked of the file system before anything is read, so a file that no font
// file could be (a directory, a device, a size other than 2048, 3584 or 4096 bytes) never
// reaches the adapter, and the 4096-byte block is never written beyond its end.
#include "font/setfont.h"

#include <cstring>

#include "font/fontfile.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace font {

namespace {

constexpr int kBlockBytes = 4096;  // the largest font file: 256 glyphs of 16 rows

// The rows that blank the first 16 rows of every glyph. They are not the block itself, so that
// the block can take the file first and the adapter changes only once the file has been read.
const uint8_t kBlankRows[kBlockBytes] = {};

bool fontsized(long long bytes) { return heightforsize(bytes) != 0; }

}  // namespace

SetResult setfont(const char* fname) {
  platform::FileBytes file = platform::read_file(fname, fontsized);
  // Only a file that is there but is no font file is "not a font"; one that cannot be opened
  // or read whole counts as missing.
  if (file.status.failed == platform::FileStep::check) return SetResult::notfont;
  if (!file.status.ok()) return SetResult::missing;
  auto* block = static_cast<uint8_t*>(platform::allocate(kBlockBytes));
  if (!block) return SetResult::nomemory;
  std::memset(block, 0, kBlockBytes);
  std::memcpy(block, file.bytes.data(), file.bytes.size());
  const int count = static_cast<int>(file.bytes.size());

  platform::load_user_font(kBlankRows, 256, 0, 0, 16);
  // The byte count passed as BX: BH = count / 256 is the glyph height, BL = count % 256 the block.
  platform::load_user_font(block, 256, 0, count % 256, count / 256);
  platform::release(block);
  return SetResult::loaded;
}

}  // namespace font
