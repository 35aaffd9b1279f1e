/*
 * Pads a font's glyphs to the fixed 256 that are edited, and cuts the edited rows back to a font
 * for saving. Both directions count on editorrefusal having passed the font, since they take one
 * byte a row and at most 256 glyphs.
 */
#include "font/editorfont.h"

#include <algorithm>

namespace font {

std::optional<std::string> editorrefusal(const Font& font) {
  if (font.count > 256) return "has " + std::to_string(font.count) + " glyphs; the editor takes 256";
  if (font.width_px != 8)
    return "has glyphs " + std::to_string(font.width_px) + " pixels wide; the editor takes 8";
  if (font.height_px != 8 && font.height_px != 14 && font.height_px != 16)
    return "has glyphs " + std::to_string(font.height_px) + " pixels high; the editor takes 8, 14 or 16";
  return std::nullopt;
}

std::vector<uint8_t> editorrows(const Font& font) {
  std::vector<uint8_t> rows = font.bitmaps;
  rows.resize(256 * static_cast<std::size_t>(font.height_px), 0);
  return rows;
}

namespace {

// Whether the table gives characters to a glyph past the font's count.
bool givenpast(const Font& opened) {
  // The size test also keeps begin() + count inside a table shorter than the glyph count.
  if (!opened.unicode || opened.unicode->size() <= static_cast<std::size_t>(opened.count)) return false;
  return std::any_of(opened.unicode->begin() + opened.count, opened.unicode->end(),
                     [](const Mapping& entry) { return entry != Mapping{}; });
}

}  // namespace

Font fontforsave(const Font& opened, const std::vector<uint8_t>& rows, int height) {
  Font font;
  font.width_px = 8;
  font.height_px = height;
  font.layout = opened.layout;
  font.unicode = opened.unicode;
  const std::size_t kept =
      static_cast<std::size_t>(std::min(opened.count, 256)) * static_cast<std::size_t>(height);
  // With 128 glyphs of 16 rows, kept is 2048; a pixel set in glyph 200 (bytes 3200 to 3215) raises
  // the count to 256.
  const bool drawnpast = std::any_of(rows.begin() + static_cast<std::ptrdiff_t>(kept), rows.end(),
                                     [](uint8_t row) { return row != 0; });
  font.count = drawnpast || givenpast(opened) ? 256 : std::min(opened.count, 256);
  font.bitmaps.assign(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(font.count) * height);
  // An edit of the characters grows the table to 256 entries; when the count stays as opened, the
  // entries cut here are empty.
  if (font.unicode) font.unicode->resize(static_cast<std::size_t>(font.count));
  return font;
}

}  // namespace font
