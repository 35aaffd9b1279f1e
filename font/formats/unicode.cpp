// The Unicode table of code page 437, which a font without a table of its own is given where
// its format keeps one.
#include <array>

#include "font/formats/formats.h"
#include "platform/cp437.h"

namespace font {

namespace {

// The stand-ins a code page 437 glyph serves for beside its own character.
struct Standins {
  uint8_t code;
  std::array<char32_t, 4> chars;  // 0 ends the list
};
constexpr Standins kStandins[] = {
    {0x04, {0x25C6}},
    {0x10, {0x25B6}},
    {0x11, {0x25C0}},
    {0x22, {0x00A8}},
    {0x2C, {0x00B8}},
    {0x2D, {0x00AD}},
    {0x41, {0x00C0, 0x00C1, 0x00C2, 0x00C3}},
    {0x43, {0x00A9}},
    {0x45, {0x00C8, 0x00CA, 0x00CB}},
    {0x49, {0x00CC, 0x00CD, 0x00CE, 0x00CF}},
    {0x4B, {0x212A}},
    {0x4F, {0x00D2, 0x00D3, 0x00D4, 0x00D5}},
    {0x52, {0x00AE}},
    {0x55, {0x00D9, 0x00DA, 0x00DB}},
    {0x59, {0x00DD}},
    {0x61, {0x00E3}},
    {0x6F, {0x00F5}},
    {0x78, {0x00D7}},
    {0x79, {0x00FD}},
    {0x8F, {0x212B}},
    {0xE1, {0x03B2}},
    {0xE6, {0x03BC}},
    {0xE8, {0x00D8}},
    {0xEA, {0x2126}},
    {0xED, {0x00F8}},
    {0xFE, {0xFFFD}},
};

}  // namespace

std::vector<Mapping> cp437table() {
  std::vector<Mapping> table(256);
  for (int code = 0; code < 256; ++code)
    table[static_cast<std::size_t>(code)].chars.push_back(
        platform::cp437_to_unicode(static_cast<uint8_t>(code)));
  for (const Standins& standins : kStandins)
    for (char32_t c : standins.chars)
      if (c != 0) table[standins.code].chars.push_back(c);
  return table;
}

std::vector<Mapping> tableof(const Font& font) {
  if (font.unicode) return *font.unicode;
  std::vector<Mapping> table = cp437table();
  table.resize(static_cast<std::size_t>(font.count));
  return table;
}

}  // namespace font
