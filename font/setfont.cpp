// Loading a font file into the adapter.
//
// The file's size is asked of the file system before anything is read, so a file that no font
// file could be (a directory, a device, a size other than 2048, 3584 or 4096 bytes) never
// reaches the adapter, and the 4096-byte block is never written beyond its end.
#include "font/setfont.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "font/fontfile.h"
#include "platform/platform.h"

namespace font {

namespace {

constexpr int kBlockBytes = 4096;  // the largest font file: 256 glyphs of 16 rows

// The rows that blank the first 16 rows of every glyph. They are not the block itself, so that
// the block can take the file first and the adapter changes only once the file has been read.
const uint8_t kBlankRows[kBlockBytes] = {};

// The size of an open font file, or -1 when it is no regular file of a font file's size.
long fontbytes(std::FILE* file) {
  struct stat info;
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  if (heightforsize(info.st_size) == 0) return -1;
  return static_cast<long>(info.st_size);
}

}  // namespace

SetResult setfont(const char* fname) {
  std::FILE* file = std::fopen(fname, "rb");
  if (!file) return SetResult::missing;
  long size = fontbytes(file);
  if (size < 0) {
    std::fclose(file);
    return SetResult::notfont;
  }
  auto* block = static_cast<uint8_t*>(platform::allocate(kBlockBytes));
  if (!block) {
    std::fclose(file);
    return SetResult::nomemory;
  }
  std::memset(block, 0, kBlockBytes);
  long count = static_cast<long>(std::fread(block, 1, static_cast<std::size_t>(size), file));
  std::fclose(file);
  if (count != size) {  // cut short under us, or a read error
    platform::release(block);
    return SetResult::missing;
  }

  platform::load_user_font(kBlankRows, 256, 0, 0, 16);
  // The byte count passed as BX: BH = count / 256 is the glyph height, BL = count % 256 the block.
  platform::load_user_font(block, 256, 0, static_cast<int>(count % 256), static_cast<int>(count / 256));
  platform::release(block);
  return SetResult::loaded;
}

}  // namespace font
