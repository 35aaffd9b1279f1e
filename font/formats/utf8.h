// Reading UTF-8 in the Unicode tables of the font formats; platform::append_utf8
// (platform/cp437.h) writes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace font {

// True for a Unicode scalar value: at most U+10FFFF and no surrogate.
inline bool isscalar(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// Decodes the character that starts at bytes[at] and moves at past it; nothing when the bytes
// there are not the shortest UTF-8 of a scalar value.
std::optional<char32_t> getutf8(std::span<const uint8_t> bytes, std::size_t& at);

}  // namespace font
