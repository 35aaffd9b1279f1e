/*
 * Decodes one UTF-8 character from its lead byte, which sets the length and the least value
 * allowed, and moves the caller's offset only on success, so after a failure it still marks the
 * faulty character.
 */
#include "font/formats/utf8.h"

namespace font {

std::optional<char32_t> getutf8(std::span<const uint8_t> bytes, std::size_t& at) {
  const uint8_t lead = bytes[at];
  int more = 0;
  char32_t c = 0;
  char32_t least = 0;  // the smallest value this length may carry
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    more = 1, c = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    more = 2, c = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    more = 3, c = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  // The lead counts too: with 2 bytes left and more = 2, the character is cut short.
  if (bytes.size() - at <= static_cast<std::size_t>(more)) return std::nullopt;
  for (int n = 1; n <= more; ++n) {
    const uint8_t next = bytes[at + static_cast<std::size_t>(n)];
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = c << 6 | (next & 0x3F);
  }
  // Refuses overlong forms: C0 80 gives 0, below 0x80.
  if (c < least || !isscalar(c)) return std::nullopt;
  at += static_cast<std::size_t>(more) + 1;
  return c;
}

}  // namespace font
