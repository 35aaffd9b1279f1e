// The 8-bit character sets of the system's iconv (glibc) as Unicode: for each byte of a named
// set, the character it stands for. Nothing of iconv shows through.
#pragma once

#include <array>
#include <optional>

namespace platform {

// The character of each byte 0..255 of the set iconv knows by `charset` ("CP866", "KOI8-R",
// "ISO-8859-5"), 0 for a byte it cannot convert (or that converts to more than one character);
// nullopt when iconv does not know the set.
std::optional<std::array<char32_t, 256>> charset_unicode(const char* charset);

}  // namespace platform
