// unicode_name through libunistring's unicode_character_name, which knows the names of the
// Unicode version it was built with, the Hangul syllables' names made by rule among them (the
// CJK ideographs it leaves unnamed). The library is opened the first time a name is asked
// for; without it every character is nameless.
#include "platform/codecs/uniname.h"

#include <uniname.h>

#include "platform/codecs/library.h"

namespace platform {

namespace {
// The functions of libunistring this file calls, bound when it is first needed.
#define UNISTRING_FUNCTIONS(F) F(unicode_character_name)
struct Unistring {
  UNISTRING_FUNCTIONS(MIRTAVON_CODEC_POINTER)
};

codecs::Library unistring_library(MIRTAVON_UNISTRING_SONAME,
                                  "the names of Unicode characters need libunistring");

const Unistring* unistring() {
  return codecs::bind_once<Unistring>(unistring_library, [](codecs::Library& library, Unistring& table) {
    UNISTRING_FUNCTIONS(MIRTAVON_CODEC_BIND)
  });
}
}  // namespace

std::string unicode_name(char32_t c) {
  const Unistring* names = unistring();
  if (c > 0x10FFFF || !names) return "";
  char name[UNINAME_MAX];
  const char* found = names->unicode_character_name(static_cast<ucs4_t>(c), name);
  return found != nullptr ? std::string(found) : std::string();
}

}  // namespace platform
