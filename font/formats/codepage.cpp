// The code pages a font without a table is taken to be in: 437 from the program's own table
// (unicode.cpp), every other one from the system's iconv, each built once, when first asked for.
#include "platform/codecs/codepage.h"

#include <map>
#include <regex>
#include <string>

#include "font/formats/formats.h"
#include "platform/cp437.h"

namespace font {

namespace {

struct CodePage {
  const char* name;     // as --codepage takes it
  const char* charset;  // as iconv knows it; nullptr for 437
  bool dos;             // 01h-1Fh and 7Fh are the graphic symbols of code page 437
};

constexpr CodePage kCodePages[] = {
    {"437", nullptr, true},
    {"737", "CP737", true},
    {"775", "CP775", true},
    {"850", "CP850", true},
    {"852", "CP852", true},
    {"855", "CP855", true},
    {"857", "CP857", true},
    {"860", "CP860", true},
    {"861", "CP861", true},
    {"862", "CP862", true},
    {"863", "CP863", true},
    {"864", "CP864", true},
    {"865", "CP865", true},
    {"866", "CP866", true},
    {"869", "CP869", true},
    {"koi8-r", "KOI8-R", false},
    {"koi8-u", "KOI8-U", false},
    {"iso-8859-1", "ISO-8859-1", false},
    {"iso-8859-2", "ISO-8859-2", false},
    {"iso-8859-3", "ISO-8859-3", false},
    {"iso-8859-4", "ISO-8859-4", false},
    {"iso-8859-5", "ISO-8859-5", false},
    {"iso-8859-6", "ISO-8859-6", false},
    {"iso-8859-7", "ISO-8859-7", false},
    {"iso-8859-8", "ISO-8859-8", false},
    {"iso-8859-9", "ISO-8859-9", false},
    {"iso-8859-10", "ISO-8859-10", false},
    {"iso-8859-11", "ISO-8859-11", false},
    {"iso-8859-13", "ISO-8859-13", false},
    {"iso-8859-14", "ISO-8859-14", false},
    {"iso-8859-15", "ISO-8859-15", false},
    {"iso-8859-16", "ISO-8859-16", false},
    {"cp1250", "CP1250", false},
    {"cp1251", "CP1251", false},
    {"cp1252", "CP1252", false},
    {"cp1253", "CP1253", false},
    {"cp1254", "CP1254", false},
    {"cp1255", "CP1255", false},
    {"cp1256", "CP1256", false},
    {"cp1257", "CP1257", false},
    {"cp1258", "CP1258", false},
};

// The names of font files that tell their code page, as Debian's console fonts are named
// (lower case, without the folder), each with the code page it tells; "$1" stands for the
// pattern's first group. The first pattern the whole name matches counts.
struct NamedPage {
  const char* pattern;
  const char* codepage;
};
const NamedPage kNamedPages[] = {
    {R"(koi8[rbc]?-.*)", "koi8-r"},  // koi8b and koi8c: KOI8-R with other letters among the lines
    {R"(koi8u_.*)", "koi8-u"},
    {R"(alt[bc]?-.*)", "866"},  // the Russian "alternative" code page that 866 is
    {R"(cp(125[0-8])([-_.].*)?)", "cp$1"},
    {R"(cp([0-9]{3})[-_.].*)", "$1"},
    {R"(t(850)b\..*)", "$1"},
    {R"(gr(737)-.*)", "$1"},
    {R"(gr\.f[0-9]+\..*)", "iso-8859-7"},  // ELOT 928, the Greek standard they follow
    {R"(iso0?([1-9]|1[0-6])[a-z]?[-_.].*)", "iso-8859-$1"},
    {R"(lat1[a-z]*-.*)", "iso-8859-1"},
    {R"(lat2[a-z]*-.*)", "iso-8859-2"},
    {R"(lat4[a-z]*-.*)", "iso-8859-4"},
    {R"(lat5[a-z]*-.*)", "iso-8859-9"},
    {R"(lat7[a-z]*-.*)", "iso-8859-13"},
    {R"(lat[09][a-z]*-.*)", "iso-8859-15"},
};

// The table of a code page from iconv: each byte's character, none where iconv has none, and
// in a DOS code page the graphic symbols where iconv gives control codes.
std::optional<std::vector<Mapping>> buildtable(const CodePage& page) {
  if (!page.charset) return cp437table();
  const auto chars = platform::charset_unicode(page.charset);
  if (!chars) return std::nullopt;
  std::vector<Mapping> table(256);
  for (int code = 0; code < 256; ++code) {
    const bool symbol = page.dos && ((code >= 0x01 && code <= 0x1F) || code == 0x7F);
    const char32_t c = symbol ? platform::cp437_to_unicode(static_cast<uint8_t>(code)) : (*chars)[code];
    if (c != 0 || code == 0) table[static_cast<std::size_t>(code)].chars.push_back(c);
  }
  return table;
}

// The tables built so far, by name; a name iconv does not know keeps nullopt.
std::map<std::string, std::optional<std::vector<Mapping>>>& built() {
  static std::map<std::string, std::optional<std::vector<Mapping>>> tables;
  return tables;
}

}  // namespace

const std::vector<Mapping>* codepagetable(std::string_view name) {
  const std::string wanted = lowercase(name);
  for (const CodePage& page : kCodePages) {
    if (wanted != page.name) continue;
    auto [entry, added] = built().try_emplace(page.name);
    if (added) entry->second = buildtable(page);
    return entry->second ? &*entry->second : nullptr;
  }
  return nullptr;
}

std::string codepagenames() {
  std::string names;
  for (const CodePage& page : kCodePages)
    if (codepagetable(page.name)) names += (names.empty() ? "" : ", ") + std::string(page.name);
  return names;
}

std::string namedcodepage(std::string_view filename) {
  static const std::vector<std::regex> patterns = [] {
    std::vector<std::regex> compiled;
    for (const NamedPage& page : kNamedPages) compiled.emplace_back(page.pattern);
    return compiled;
  }();
  const std::size_t slash = filename.rfind('/');
  const std::string name = lowercase(slash == std::string_view::npos ? filename : filename.substr(slash + 1));
  for (std::size_t n = 0; n < patterns.size(); ++n) {
    std::smatch match;
    if (!std::regex_match(name, match, patterns[n])) continue;
    const std::string codepage = match.format(kNamedPages[n].codepage);
    return codepagetable(codepage) ? codepage : "";
  }
  return "";
}

}  // namespace font
