// Between the font formats and the editor: which fonts the editor can take, the raw rows it
// edits, and the font a save writes back in the format the file was opened in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "font/formats/formats.h"

namespace font {

// Why the editor cannot take font: more than 256 glyphs, not 8 pixels wide, or a height other
// than 8, 14 or 16. Nothing when it can.
std::optional<std::string> editorrefusal(const Font& font);

// The rows of a font the editor takes, as in a raw font file: 256 glyphs of its height, those
// past its own count empty.
std::vector<uint8_t> editorrows(const Font& font);

// The font a save writes: rows (256 glyphs of height rows, as editorrows gives them) laid out
// as opened was, with its format, flags, header, trailer and table. It keeps opened's glyph
// count while every glyph past that count is empty and without characters, and has 256 glyphs
// (the table given empty entries for the new ones) once one of them is drawn or given
// characters in the table.
Font fontforsave(const Font& opened, const std::vector<uint8_t>& rows, int height);

}  // namespace font
