// The characters of a glyph, the line the user types them in, and the edit of the table.
#include "font/characters.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <vector>

#include "font/font.h"
#include "platform/cp437.h"

namespace font {

namespace {

// Built on the first call and kept for the program's life, so charactersof can return references
// into it; setcharacters copies it before changing anything.
const std::vector<Mapping>& cp437entries() {
  static const std::vector<Mapping> table = cp437table();
  return table;
}

bool blank(char c) { return c == ' ' || c == '\t'; }

// The words are views into text, which must outlive them. Runs of blanks, and blanks at either
// end, give no empty words.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && blank(text[at])) ++at;
    const std::size_t start = at;
    while (at < text.size() && !blank(text[at])) ++at;
    if (at > start) out.push_back(text.substr(start, at - start));
  }
  return out;
}

// Only a to z change; bytes above 127 pass through as they are.
std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// A bare "U+" counts too, so that unicodeword refuses it instead of it being taken as two plain
// characters.
bool startsunicode(std::string_view word) {
  return word.size() >= 2 && (word[0] == 'U' || word[0] == 'u') && word[1] == '+';
}

int hexdigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A character a table may hold: a Unicode scalar value, and not U+FFFE or U+FFFF, which mark
// sequences and the ends of entries in a PSF table.
bool holdable(char32_t c) {
  return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF) && c != 0xFFFE && c != 0xFFFF;
}

// "U+XXXX" or "U+XXXX+XXXX...": the characters, or why not.
std::string unicodeword(std::string_view word, std::u32string& chars) {
  std::string_view rest = word.substr(2);
  for (;;) {
    // Without a further plus, substr takes all that is left. "U+0041+0301" gives "0041", then
    // "0301"; a trailing plus leaves an empty piece, which is refused.
    const std::size_t plus = rest.find('+');
    const std::string_view digits = rest.substr(0, plus);
    // Six digits keep c at or below 0xFFFFFF, so the sum cannot overflow and unicodetext's buffer
    // can hold it in the message.
    if (digits.empty() || digits.size() > 6) return upper(word) + " IS NOT U+ AND 1 TO 6 HEX DIGITS";
    char32_t c = 0;
    for (char d : digits) {
      if (hexdigit(d) < 0) return upper(word) + " IS NOT U+ AND 1 TO 6 HEX DIGITS";
      c = c * 16 + static_cast<char32_t>(hexdigit(d));
    }
    if (!holdable(c)) return unicodetext(std::u32string(1, c)) + " IS NO CHARACTER A TABLE HOLDS";
    chars.push_back(c);
    if (plus == std::string_view::npos) return "";
    rest = rest.substr(plus + 1);
  }
}

// The table a font without one of its own is taken to have: its code page's.
const std::vector<Mapping>& codepageentries() {
  const std::vector<Mapping>* named = state.codepage.empty() ? nullptr : codepagetable(state.codepage);
  return named ? *named : cp437entries();
}

// The entries of the font's glyphs: its table, else its code page's for as many glyphs as it has.
std::span<const Mapping> entries() {
  if (state.opened.unicode) return *state.opened.unicode;
  const std::vector<Mapping>& table = codepageentries();
  return std::span<const Mapping>(table).first(
      static_cast<std::size_t>(std::clamp(state.opened.count, 0, 256)));
}

template <typename T>
bool holds(const std::vector<T>& list, const T& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// The first glyph but `code` whose entry holds the character or sequence, else -1.
template <typename T>
int holder(int code, const T& item, std::vector<T> Mapping::*part) {
  const std::span<const Mapping> table = entries();
  for (std::size_t n = 0; n < table.size(); ++n)
    if (static_cast<int>(n) != code && holds(table[n].*part, item)) return static_cast<int>(n);
  return -1;
}

// Every glyph's entry but `code`'s without the characters and sequences of m.
void takefromothers(std::vector<Mapping>& table, int code, const Mapping& m) {
  for (std::size_t n = 0; n < table.size(); ++n) {
    if (static_cast<int>(n) == code) continue;
    std::erase_if(table[n].chars, [&m](char32_t c) { return holds(m.chars, c); });
    std::erase_if(table[n].sequences, [&m](const std::u32string& s) { return holds(m.sequences, s); });
  }
}

// Why the format the font saves in cannot hold a character of m: "" when it can.
std::string beyondtable(const Mapping& m) {
  const FormatInfo& info = formatinfo(state.opened.layout.format);
  const char32_t highest = info.table.highest;
  auto beyond = [highest](char32_t c) { return c > highest; };
  bool wide = std::any_of(m.chars.begin(), m.chars.end(), beyond);
  for (const std::u32string& s : m.sequences) wide = wide || std::any_of(s.begin(), s.end(), beyond);
  if (!wide) return "";
  return upper(info.name) + " HOLDS CHARACTERS UP TO " + unicodetext(std::u32string(1, highest)) + " ONLY";
}

}  // namespace

const Mapping& charactersof(int code) {
  static const Mapping none;
  if (code < 0) return none;
  const std::vector<Mapping>& table = state.opened.unicode ? *state.opened.unicode : codepageentries();
  return static_cast<std::size_t>(code) < table.size() ? table[static_cast<std::size_t>(code)] : none;
}

std::string unicodetext(std::u32string_view chars) {
  std::string text;
  char hex[12];
  for (char32_t c : chars) {
    std::snprintf(hex, sizeof hex, text.empty() ? "U+%04X" : "+%04X", static_cast<unsigned>(c));
    text += hex;
  }
  return text;
}

TypedCharacters parsecharacters(std::string_view typed) {
  TypedCharacters out;
  const std::vector<std::string_view> given = words(typed);
  // NONE counts only as the sole word. "NONE A" is read as plain characters and refused, because N
  // comes twice.
  if (given.size() == 1 && upper(given[0]) == "NONE") return out;
  if (given.empty()) {
    out.error = "TYPE THE CHARACTERS, OR NONE FOR NO CHARACTER";
    return out;
  }
  Mapping m;
  for (std::string_view word : given) {
    std::u32string chars;
    if (startsunicode(word)) {
      out.error = unicodeword(word, chars);
      if (!out.error.empty()) return out;
    } else {
      // The cast keeps bytes above 127 from becoming negative where char is signed.
      for (char c : word) chars.push_back(platform::cp437_to_unicode(static_cast<uint8_t>(c)));
    }
    // Only a U+ word of two or more characters is a sequence. "U+0041" joins the single characters
    // below, as do the letters of "AB", one by one.
    if (startsunicode(word) && chars.size() > 1) {
      if (std::find(m.sequences.begin(), m.sequences.end(), chars) != m.sequences.end()) {
        out.error = unicodetext(chars) + " IS GIVEN TWICE";
        return out;
      }
      m.sequences.push_back(chars);
      continue;
    }
    for (char32_t c : chars) {
      // Duplicates are looked for across all words and both spellings, so "A U+0041" is refused.
      if (std::find(m.chars.begin(), m.chars.end(), c) != m.chars.end()) {
        out.error = unicodetext(std::u32string(1, c)) + " IS GIVEN TWICE";
        return out;
      }
      m.chars.push_back(c);
    }
  }
  // The mapping is handed over only here, so every error return leaves it empty.
  out.mapping = std::move(m);
  return out;
}

std::string tablerefusal() {
  const char* refusal = formatinfo(state.opened.layout.format).table.refusal;
  return refusal ? refusal : "";
}

// The line typed for glyph `code` as it would be taken, or why not.
TypedCharacters takeable(int code, std::string_view typed) {
  TypedCharacters out;
  if (code < 0 || code > 255) {
    out.error = "NO SUCH GLYPH";
  } else if (std::string refusal = tablerefusal(); !refusal.empty()) {
    out.error = refusal;
  } else {
    out = parsecharacters(typed);
    if (out.error.empty()) out.error = beyondtable(out.mapping);
  }
  return out;
}

std::vector<Taken> takenelsewhere(int code, std::string_view typed) {
  std::vector<Taken> taken;
  const TypedCharacters parsed = takeable(code, typed);
  if (!parsed.error.empty()) return taken;
  for (char32_t c : parsed.mapping.chars)
    if (const int glyph = holder(code, c, &Mapping::chars); glyph >= 0)
      taken.push_back({std::u32string(1, c), glyph});
  for (const std::u32string& s : parsed.mapping.sequences)
    if (const int glyph = holder(code, s, &Mapping::sequences); glyph >= 0) taken.push_back({s, glyph});
  return taken;
}

std::string setcharacters(int code, std::string_view typed) {
  TypedCharacters parsed = takeable(code, typed);
  if (!parsed.error.empty()) return parsed.error;
  if (charactersof(code) == parsed.mapping && takenelsewhere(code, typed).empty()) return "";
  if (!state.opened.unicode) {
    // Its code page's characters for the font's own glyphs: any past its count would make it grow.
    state.opened.unicode = codepageentries();
    state.opened.unicode->resize(static_cast<std::size_t>(std::min(state.opened.count, 256)));
  }
  std::vector<Mapping>& table = *state.opened.unicode;
  if (table.size() < 256) table.resize(256);
  takefromothers(table, code, parsed.mapping);
  table[static_cast<std::size_t>(code)] = std::move(parsed.mapping);
  state.changed = 1;
  return "";
}

}  // namespace font
