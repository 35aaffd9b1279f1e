// The code page tables against the iconv program itself: every byte as iconv converts it, the
// graphic symbols of code page 437 in the DOS code pages, no character where iconv has none,
// and the names taken and refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "font/formats/formats.h"
#include "platform/cp437.h"

namespace {

using font::codepagetable;
using font::Mapping;

// What the iconv program makes of each byte 0..255 of `charset`, one line a byte, in UTF-8:
// "" where it cannot convert the byte (-c leaves it out). Byte 0Ah, the line's end, is "\n".
std::vector<std::string> iconvbytes(const std::string& charset) {
  std::string input;
  for (int b = 0; b < 256; ++b)
    input += b == '\n' ? std::string("") : std::string(1, static_cast<char>(b)), input += '\n';
  char path[] = "/tmp/codepageXXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  FILE* file = fdopen(fd, "wb");
  std::fwrite(input.data(), 1, input.size(), file);
  std::fclose(file);
  const std::string command = "iconv -c -f " + charset + " -t UTF-8 " + path + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  pclose(pipe);
  std::remove(path);
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t end; (end = output.find('\n', from)) != std::string::npos; from = end + 1)
    lines.push_back(output.substr(from, end - from));
  return lines;
}

std::string utf8(const Mapping& mapping) {
  std::string text;
  for (char32_t c : mapping.chars) platform::append_utf8(text, c);
  return text;
}

}  // namespace

// Each byte of each code page is the one character iconv gives it, none where iconv has none
// (CP864 and ISO-8859-3 have bytes without a character), also in a set that composes (CP1258
// holds a letter back for the accent that may follow); in the DOS code pages 01h-1Fh and 7Fh
// are code page 437's graphic symbols in place of control codes.
TEST(CodePage, TablesAreIconvs) {
  struct Case {
    const char* name;
    const char* charset;
    bool dos;
  };
  const Case cases[] = {
      {"737", "CP737", true},
      {"850", "CP850", true},
      {"864", "CP864", true},
      {"866", "CP866", true},
      {"koi8-r", "KOI8-R", false},
      {"koi8-u", "KOI8-U", false},
      {"iso-8859-3", "ISO-8859-3", false},
      {"iso-8859-16", "ISO-8859-16", false},
      {"cp1251", "CP1251", false},
      {"cp1258", "CP1258", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Mapping>* table = codepagetable(c.name);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->size(), 256u);
    const std::vector<std::string> bytes = iconvbytes(c.charset);
    ASSERT_EQ(bytes.size(), 256u);
    int none = 0;
    for (int b = 1; b < 256; ++b) {
      const Mapping& mapping = (*table)[static_cast<std::size_t>(b)];
      EXPECT_TRUE(mapping.sequences.empty());
      if (c.dos && (b < 0x20 || b == 0x7F)) {
        ASSERT_EQ(mapping.chars.size(), 1u) << b;
        EXPECT_EQ(mapping.chars[0], platform::cp437_to_unicode(static_cast<uint8_t>(b))) << b;
      } else if (b != '\n') {
        EXPECT_EQ(utf8(mapping), bytes[static_cast<std::size_t>(b)]) << "byte " << b;
        none += mapping.chars.empty();
      }
    }
    if (std::string(c.name) == "864" || std::string(c.name) == "iso-8859-3") {
      EXPECT_GT(none, 0);
    }
  }
  // 437 is the program's own table, stand-ins and all.
  EXPECT_EQ(*codepagetable("437"), font::cp437table());
}

// Names are taken in any case, and only the code pages listed; every name listed is taken.
TEST(CodePage, Names) {
  EXPECT_EQ(codepagetable("KOI8-R"), codepagetable("koi8-r"));
  EXPECT_EQ(codepagetable("ISO-8859-5"), codepagetable("iso-8859-5"));
  for (const char* unknown : {"", "cp437", "1251", "utf-8", "iso-8859-12", "koi8", "866 ", "CP866"})
    EXPECT_EQ(codepagetable(unknown), nullptr) << unknown;
  const std::string names = font::codepagenames();
  EXPECT_EQ(names.substr(0, 10), "437, 737, ");
  std::size_t from = 0;
  for (std::size_t end = 0; end != std::string::npos; from = end + 2) {
    end = names.find(", ", from);
    const std::string name = names.substr(from, end == std::string::npos ? end : end - from);
    EXPECT_NE(codepagetable(name), nullptr) << name;
  }
}

// A font file's name names its code page as Debian's console fonts are named: each family of
// /usr/share/consolefonts whose name tells a code page this program has, with its folder or
// without, and names that tell none (or a code page there is not) give none.
TEST(CodePage, NamedByTheFileName) {
  struct Case {
    const char* name;
    const char* codepage;
  };
  const Case cases[] = {
      {"koi8-8x16.psf.gz", "koi8-r"},
      {"/usr/share/consolefonts/koi8-14.psf.gz", "koi8-r"},
      {"koi8r-8x8.psf.gz", "koi8-r"},
      {"koi8b-8x16.psf.gz", "koi8-r"},
      {"koi8c-8x16.psf.gz", "koi8-r"},
      {"koi8u_8x14.psf.gz", "koi8-u"},
      {"alt-8x14.psf.gz", "866"},
      {"altc-8x16.psf.gz", "866"},
      {"cp866-8x16.psf.gz", "866"},
      {"cp850-8x8.psf.gz", "850"},
      {"t850b.psf.gz", "850"},
      {"cp857-8x14.psf.gz", "857"},
      {"cp865-8x16.psf.gz", "865"},
      {"gr737-9x16-medieval.psf.gz", "737"},
      {"gr.f16.psf.gz", "iso-8859-7"},
      {"cp1251.psf", "cp1251"},
      {"cp1257-8x16.psf.gz", "cp1257"},
      {"iso01a-8x16.psf.gz", "iso-8859-1"},
      {"iso01.f16.psf.gz", "iso-8859-1"},
      {"iso02g.psf.gz", "iso-8859-2"},
      {"iso09.f08.psf.gz", "iso-8859-9"},
      {"iso10.f14.psf.gz", "iso-8859-10"},
      {"iso14.f16.psf.gz", "iso-8859-14"},
      {"iso15.f16", "iso-8859-15"},
      {"lat0-16.psf.gz", "iso-8859-15"},
      {"lat1-08.psf.gz", "iso-8859-1"},
      {"lat2-16.psf.gz", "iso-8859-2"},
      {"lat4a-16+.psf.gz", "iso-8859-4"},
      {"lat5u-16.psf.gz", "iso-8859-9"},
      {"lat7-14.psf.gz", "iso-8859-13"},
      {"lat9-12.psf.gz", "iso-8859-15"},
      {"fonts/koi8-8x16.psf.gz", "koi8-r"},
      // No code page, or none this program has.
      {"koi8.psf.gz", ""},
      {"mykoi8-8x16.psf.gz", ""},
      {"koi8-dir/font.psf", ""},
      {"Mik_8x16.psf.gz", ""},
      {"arm8.psf.gz", ""},
      {"tcvn8x16.psf.gz", ""},
      {"viscii10-8x16.psf.gz", ""},
      {"gr8x16.psf.gz", ""},
      {"iso12.f16.psf.gz", ""},
      {"cp999-8x16.psf.gz", ""},
      {"default8x16.psf.gz", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(font::namedcodepage(c.name), c.codepage) << c.name;
}
