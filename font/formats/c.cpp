// The C header: the glyphs as a static const array NAME[256][height] of unsigned char, one row
// byte per element as in the raw font file, each glyph under a comment with its code and
// character, inside an include guard MIRTAVON_STEM_H. It compiles as C and as C++ without a
// warning, and any number of files of one program may include it: each has its own copy.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "font/formats/formats.h"
#include "font/formats/utf8.h"
#include "platform/cp437.h"

namespace font {

namespace {

// The character a comment may show for a glyph: printable, and unable to end the comment.
std::string shown(const std::vector<Mapping>& table, int code) {
  if (code >= static_cast<int>(table.size()) || table[static_cast<std::size_t>(code)].chars.empty())
    return "";
  const char32_t c = table[static_cast<std::size_t>(code)].chars.front();
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0xA0 || c == 0xAD || !isscalar(c)) return "";
  std::string text;
  platform::append_utf8(text, c);
  return " '" + text + "'";
}

// The words of C (to C23) and C++ (to C++23) that cannot name an array, the alternative
// spellings of C++'s operators among them, GCC's own keywords, and the macros GCC defines in
// its GNU modes that need no underscore.
// clang-format off
constexpr std::string_view kReservedWords[] = {
    "_Alignas", "_Alignof", "_Atomic", "_BitInt", "_Bool", "_Complex", "_Decimal128", "_Decimal32",
    "_Decimal64", "_Generic", "_Imaginary", "_Noreturn", "_Pragma", "_Static_assert", "_Thread_local",
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case",
    "catch", "char", "char16_t", "char32_t", "char8_t", "class", "co_await", "co_return", "co_yield",
    "compl", "concept", "const", "const_cast", "consteval", "constexpr", "constinit", "continue",
    "decltype", "default", "delete", "do", "double", "dynamic_cast", "else", "enum", "explicit",
    "export", "extern", "false", "float", "for", "friend", "goto", "if", "inline", "int", "linux",
    "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq", "nullptr", "operator", "or",
    "or_eq", "private", "protected", "public", "register", "reinterpret_cast", "requires", "restrict",
    "return", "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct",
    "switch", "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid",
    "typename", "typeof", "typeof_unqual", "union", "unix", "unsigned", "using", "virtual", "void",
    "volatile", "wchar_t", "while", "xor", "xor_eq",
};
// clang-format on

bool isletter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether an identifier is taken by the language or the compiler: one of the words above, or
// a name of the compiler's own kind (an underscore and a capital, or two and a letter: _Bool,
// GCC's __asm__ and __LINE__ among them).
bool reserved(std::string_view id) {
  if (std::find(std::begin(kReservedWords), std::end(kReservedWords), id) != std::end(kReservedWords))
    return true;
  if (id.size() < 2 || id[0] != '_') return false;
  return (id[1] >= 'A' && id[1] <= 'Z') || (id[1] == '_' && id.size() > 2 && isletter(id[2]));
}

// The include guard of a header named after `stem`: "MIRTAVON_", the stem in capitals with
// every other character '_', then "_H". The prefix keeps it an identifier for any stem, a word
// of the language or one that starts with a digit among them.
std::string guardof(std::string_view stem) {
  std::string guard = "MIRTAVON_";
  for (char c : stem) {
    const bool fits = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    guard += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : fits ? c : '_';
  }
  return guard + "_H";
}

}  // namespace

std::string cidentifier(std::string_view name) {
  std::string id;
  for (char c : name) {
    const bool fits = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    id += fits ? c : '_';
  }
  if (id.empty() || (id[0] >= '0' && id[0] <= '9')) id = "_" + id;
  if (reserved(id)) id += '_';
  return id;
}

WriteResult writec(const Font& font, std::string_view name) {
  if (font.width_px != 8) return {{}, "a C header holds only glyphs 8 pixels wide"};
  if (font.count > 256) return {{}, "a C header holds at most 256 glyphs"};
  const std::string id = cidentifier(name);
  const int height = font.height_px;
  const std::vector<Mapping> table = tableof(font);
  const std::string guard = guardof(name);
  std::string out = "#ifndef " + guard + "\n#define " + guard + "\n\n";
  out += "/* " + id + ": 256 glyphs of 8 x " + std::to_string(height) +
         " pixels, one byte a row, top row first, bit 7 the leftmost pixel. */\n";
  out += "static const unsigned char " + id + "[256][" + std::to_string(height) + "] = {\n";
  char text[64];
  for (int code = 0; code < 256; ++code) {
    std::snprintf(text, sizeof text, "    /* %3d 0x%02X", code, static_cast<unsigned>(code));
    out += text + shown(table, code) + " */\n    {";
    for (int r = 0; r < height; ++r) {
      const uint8_t row = code < font.count ? font.bitmaps[static_cast<std::size_t>(code * height + r)] : 0;
      std::snprintf(text, sizeof text, "%s0x%02X", r == 0 ? "" : ", ", static_cast<unsigned>(row));
      out += text;
    }
    out += code == 255 ? "}\n" : "},\n";
  }
  out += "};\n\n#endif /* " + guard + " */\n";
  return {std::vector<uint8_t>(out.begin(), out.end()), ""};
}

}  // namespace font
