// Code page 437, the adapter's character set, as Unicode: the graphic symbols for 1..31 and
// 127, box drawing, blocks and the rest. Used wherever the screen is shown as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The Unicode character of a code; 0 gives U+0000 (callers show it as a blank).
char32_t cp437_to_unicode(uint8_t code);
// The UTF-8 bytes of a code's character, with 0 and 255 shown as a blank.
const std::string& cp437_utf8(uint8_t code);
// Appends the Unicode scalar value c as UTF-8.
void append_utf8(std::string& out, char32_t c);
// The character whose UTF-8 starts at byte `at` of text, `at` moved past it; nothing for a byte
// that starts no well-formed character (a stray, overlong, surrogate or torn one), `at` then
// moved past that byte alone.
std::optional<char32_t> next_utf8(std::string_view text, std::size_t& at);

}  // namespace platform
