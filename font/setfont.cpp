// Loading a font file into the adapter.
//
// The file is read whole (at most the size any font file has) and taken by its content in any
// format the editor opens, before the adapter is touched: a file that is no font the editor
// takes never reaches the adapter, and the 4096-byte block is never written beyond its end.
#include "font/setfont.h"

#include <cstring>
#include <string>
#include <vector>

#include "font/editorfont.h"
#include "font/openfont.h"
#include "platform/platform.h"

namespace font {

namespace {

constexpr int kBlockBytes = 4096;  // the largest font file: 256 glyphs of 16 rows

// The rows that blank the first 16 rows of every glyph. They are not the block itself, so that
// the block can take the file first and the adapter changes only once the file has been read.
const uint8_t kBlankRows[kBlockBytes] = {};

// The characters each of the first 256 glyphs stands for: the font's own table, else the one
// of the code page it was opened in, else code page 437's.
std::vector<platform::GlyphChar> glyphchars(const Font& font) {
  std::vector<platform::GlyphChar> chars;
  const std::vector<Mapping> table = tableof(font);
  for (std::size_t code = 0; code < table.size() && code < 256; ++code)
    for (char32_t c : table[code].chars) chars.push_back({static_cast<uint8_t>(code), c});
  return chars;
}

}  // namespace

OpenResult setfont(const char* fname, int height_px, const std::string& codepage) {
  OpenedFont opened = openfont(fname, {{height_px, nullptr, codepage}});
  if (!opened.ok()) return opened;
  const std::vector<uint8_t> rows = editorrows(opened.font);  // 256 glyphs of 8, 14 or 16 rows
  auto* block = static_cast<uint8_t*>(platform::allocate(kBlockBytes));
  if (!block) return {Problem::nomemory, "", 0};
  std::memset(block, 0, kBlockBytes);
  std::memcpy(block, rows.data(), rows.size());
  const int count = static_cast<int>(rows.size());

  platform::load_user_font(kBlankRows, 256, 0, 0, 16);
  // The byte count passed as BX: BH = count / 256 is the glyph height, BL = count % 256 the block.
  platform::load_user_font(block, 256, 0, count % 256, count / 256, glyphchars(opened.font));
  platform::release(block);
  return opened;
}

}  // namespace font
