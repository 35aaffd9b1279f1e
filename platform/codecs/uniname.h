// The names of Unicode characters through libunistring, as plain data.
#pragma once

#include <string>

namespace platform {

// The character's name in the Unicode Character Database ("CYRILLIC SMALL LETTER A"), in
// capitals; "" for a character without a name (the controls, unassigned and private-use
// code points, surrogates, anything past U+10FFFF), and for every character where libunistring
// cannot be opened: a name only describes.
std::string unicode_name(char32_t c);

}  // namespace platform
