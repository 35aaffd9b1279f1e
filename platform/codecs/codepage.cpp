// An 8-bit character set made into a table through iconv, one byte at a time, so that a byte
// iconv refuses leaves only its own entry empty.
#include "platform/codecs/codepage.h"

#include <iconv.h>

#include <cstdint>

namespace platform {

namespace {

// The one character a byte converts to; 0 when it converts to none or to more than one.
char32_t convertbyte(iconv_t cd, uint8_t byte) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  char in[1] = {static_cast<char>(byte)};
  unsigned char out[8] = {};
  char* from = in;
  char* to = reinterpret_cast<char*>(out);
  std::size_t left = 1, room = sizeof out;
  if (iconv(cd, &from, &left, &to, &room) == static_cast<std::size_t>(-1) || left != 0) return 0;
  // A set that composes (CP1258, where a letter waits for the accent after it) holds the
  // character back until the end of the input is said.
  if (iconv(cd, nullptr, nullptr, &to, &room) == static_cast<std::size_t>(-1)) return 0;
  if (sizeof out - room != 4) return 0;
  return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | static_cast<uint32_t>(out[3]) << 24);
}

}  // namespace

std::optional<std::array<char32_t, 256>> charset_unicode(const char* charset) {
  iconv_t cd = iconv_open("UTF-32LE", charset);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::array<char32_t, 256> table{};
  for (int byte = 0; byte < 256; ++byte) table[byte] = convertbyte(cd, static_cast<uint8_t>(byte));
  iconv_close(cd);
  return table;
}

}  // namespace platform
