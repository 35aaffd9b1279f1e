// The names of Unicode characters through libunistring.
#include <gtest/gtest.h>

#include <string>

#include "platform/codecs/uniname.h"

namespace {

TEST(UnicodeName, NamesCharactersAndNothingForTheNameless) {
  struct Case {
    char32_t c;
    const char* name;
  };
  const Case cases[] = {
      {0x0041, "LATIN CAPITAL LETTER A"},
      {0x0430, "CYRILLIC SMALL LETTER A"},
      {0x263A, "WHITE SMILING FACE"},
      {0x2302, "HOUSE"},
      {0x1F600, "GRINNING FACE"},      // past the basic plane
      {0xAC00, "HANGUL SYLLABLE GA"},  // a name made by rule
      {0x0000, ""},                    // a control
      {0x001B, ""},
      {0xE000, ""},    // private use
      {0xD800, ""},    // a surrogate
      {0x10FFFF, ""},  // a noncharacter
      {0x110000, ""},  // past Unicode
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::unicode_name(c.c), c.name) << std::hex << static_cast<unsigned>(c.c);
}

}  // namespace
