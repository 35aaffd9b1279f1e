// unicode_name through libunistring's unicode_character_name, which knows the names of the
// Unicode version it was built with, the Hangul syllables' names made by rule among them (the
// CJK ideographs it leaves unnamed).
#include "platform/codecs/uniname.h"

#include <uniname.h>

namespace platform {

std::string unicode_name(char32_t c) {
  if (c > 0x10FFFF) return "";
  char name[UNINAME_MAX];
  const char* found = unicode_character_name(static_cast<ucs4_t>(c), name);
  return found != nullptr ? std::string(found) : std::string();
}

}  // namespace platform
