// Code pages: a font without a table stays without one unless --codepage (or
// MIRTAVON_CODEPAGE) names its code page, a font with a table keeps its own, BDF is written in
// the code page and read back in the same layout, and fonts of other programs are laid out in
// the code page named. Checked with kbd's psfgettable and against the fonts themselves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/screen.h"
#include "support/filebytes.h"

namespace {

const std::string kConsoleFonts = "/usr/share/consolefonts/";

// psfgettable's listing of a PSF in the run's folder (gzipped or not), one line a position.
std::string psftable(const e2e::Run& run, const std::string& name) {
  const std::filesystem::path plain = run.dir() / "plain.psf", listing = run.dir() / "listing.txt";
  { std::ofstream(plain, std::ios::binary) << e2e::gunzipped(run.file(name)); }
  const std::string command = "psfgettable '" + plain.string() + "' >'" + listing.string() + "' 2>&1";
  if (std::system(command.c_str()) != 0) return "psfgettable failed: " + testing_support::textof(listing);
  return testing_support::textof(listing);
}

// The rows of glyph `code` in a raw font of 256 glyphs.
std::string glyph(const std::string& raw, int code) {
  const std::size_t height = raw.size() / 256;
  return raw.substr(code * height, height);
}

// koi8-8x16 has no Unicode table: its glyph C1h is Cyrillic a, as KOI8-R has it.
const std::string& koi8() {
  static const std::string font = e2e::installedfile(kConsoleFonts + "koi8-8x16.psf.gz");
  return font;
}

// The bytes 0..255 in order.
std::string allbytes() {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  return all;
}

}  // namespace

// A font without a table is written without one, in PSF1, PSF2 and gzipped PSF, unless a code
// page is named on the command line or in the environment; a font with a table keeps it, byte
// for byte, whatever code page is named.
TEST(CodePage, TableOnlyWhereNamed) {
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string out;
    std::string listed;  // psfgettable's line for C1h; "" when no position has a character
  };
  const std::vector<Case> cases = {
      {{}, {}, "k.psf", ""},
      {{"--to", "psf1"}, {}, "k.bin", ""},
      {{}, {}, "k.psf.gz", ""},
      {{"--codepage", "koi8-r"}, {}, "k.psf", "0x0c1\tU+0430"},
      {{"--codepage", "KOI8-U"}, {}, "k.psf.gz", "0x0c1\tU+0430"},
      {{"--to", "psf1"}, {{"MIRTAVON_CODEPAGE", "cp1251"}}, "k.bin", "0x0c1\tU+0411"},
      {{"--codepage", "866"}, {{"MIRTAVON_CODEPAGE", "koi8-r"}}, "k.psf", "0x0c1\tU+2534"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--convert", "koi8.psf.gz", c.out};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(args[3 < args.size() ? 3 : 2]);
    auto run = e2e::run({.args = args, .files = {{"koi8.psf.gz", koi8()}}, .env = c.env});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const std::string table = psftable(run, c.out);
    if (c.listed.empty())
      EXPECT_EQ(table.find("U+"), std::string::npos) << table;
    else
      EXPECT_NE(table.find(c.listed + "\n"), std::string::npos) << table;
  }

  const std::string lat2 = e2e::installedfile(kConsoleFonts + "Lat2-Fixed16.psf.gz");
  auto own = e2e::run({.args = {"--convert", "lat2.psf.gz", "out.psf"}, .files = {{"lat2.psf.gz", lat2}}});
  ASSERT_EQ(own.status, 0) << own.err;
  const std::string table = psftable(own, "out.psf");
  EXPECT_EQ(table, psftable(own, "lat2.psf.gz"));
  EXPECT_NE(table.find("U+"), std::string::npos);
  for (const std::string codepage : {"437", "koi8-r"}) {
    auto run = e2e::run({.args = {"--convert", "lat2.psf.gz", "out.psf", "--codepage", codepage},
                         .files = {{"lat2.psf.gz", lat2}}});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.file("out.psf") == own.file("out.psf")) << codepage;
  }
}

// A BDF of a font without a table is laid out as code page 437 and says so; with a code page
// named it is laid out as that code page, and says nothing.
TEST(CodePage, BdfOfAFontWithoutATable) {
  auto plain = e2e::run({.args = {"--convert", "koi8.psf.gz", "k.bdf"}, .files = {{"koi8.psf.gz", koi8()}}});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.out, "koi8.psf.gz: no Unicode table: written as code page 437\n");
  EXPECT_NE(plain.file("k.bdf").find("STARTCHAR uni2534\nENCODING 9524\n"), std::string::npos);

  auto named = e2e::run({.args = {"--convert", "koi8.psf.gz", "k.bdf", "--codepage", "koi8-r"},
                         .files = {{"koi8.psf.gz", koi8()}}});
  ASSERT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(named.out, "");
  const std::string bdf = named.file("k.bdf");
  const std::size_t at = bdf.find("STARTCHAR uni0430\nENCODING 1072\n");
  ASSERT_NE(at, std::string::npos);
  // Its bitmap is the font's glyph C1h, row for row.
  std::string rows;
  for (unsigned char row : glyph(e2e::gunzipped(koi8()).substr(4, 4096), 0xC1)) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X\n", row);
    rows += hex;
  }
  EXPECT_EQ(bdf.substr(bdf.find("BITMAP\n", at) + 7, rows.size()), rows);
}

// A code page the program does not know is refused with the names it knows, on the editor's
// command line, in a conversion and in the environment; so is --codepage without a name.
TEST(CodePage, UnknownNamesRefused) {
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"/l:x.vgx", "--codepage", "cp437"}, {}, "mirtavon: --codepage cp437: not a code page (437, 737"},
      {{"--convert", "a.vgx", "b.psf", "--codepage", "utf-8"},
       {},
       "mirtavon: --codepage utf-8: not a code page (437"},
      {{"/l:x.vgx"},
       {{"MIRTAVON_CODEPAGE", "1251"}},
       "mirtavon: MIRTAVON_CODEPAGE 1251: not a code page (437"},
      {{"/l:x.vgx", "--codepage"}, {}, "mirtavon: --codepage: needs a value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    auto run = e2e::run({.args = c.args, .env = c.env});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.substr(0, c.err.size()), c.err) << run.err;
    if (c.err.find("needs") == std::string::npos) {
      EXPECT_NE(run.err.find("koi8-r, koi8-u, iso-8859-1,"), std::string::npos) << run.err;
      EXPECT_NE(run.err.find(", cp1258)\n"), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(run.dir() / "b.psf"));
  }
}

// An outline font is laid out in the code page named: DejaVu Sans Mono's Cyrillic capital A
// is at 80h in code page 866 and at E1h in KOI8-R, where code page 437 has C with cedilla.
TEST(CodePage, OutlineFontLaidOutInTheCodePage) {
  const std::string dejavu = e2e::installedfile("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
  std::map<std::string, std::string> raw;
  for (const std::string codepage : {"437", "866", "koi8-r"}) {
    auto run = e2e::run(
        {.args = {"--convert", "d.ttf", "d.vgx", "--codepage", codepage}, .files = {{"d.ttf", dejavu}}});
    ASSERT_EQ(run.status, 0) << run.err;
    raw[codepage] = run.file("d.vgx");
    ASSERT_EQ(raw[codepage].size(), 4096u);
  }
  EXPECT_NE(glyph(raw["866"], 0x80), std::string(16, '\0'));
  EXPECT_EQ(glyph(raw["866"], 0x80), glyph(raw["koi8-r"], 0xE1));
  EXPECT_NE(glyph(raw["866"], 0x80), glyph(raw["437"], 0x80));
  // Converted to PSF, the font has the code page's table.
  auto psf =
      e2e::run({.args = {"--convert", "d.ttf", "d.psf", "--codepage", "866"}, .files = {{"d.ttf", dejavu}}});
  ASSERT_EQ(psf.status, 0) << psf.err;
  EXPECT_NE(psftable(psf, "d.psf").find("0x080\tU+0410\n"), std::string::npos);
}

// A BDF whose registry is not ISO10646 is read by its own encodings, position for position,
// whatever the code page; one in ISO10646 goes through the code page.
TEST(CodePage, BdfOfAnotherRegistryByItsCodes) {
  const auto bdf = [](const std::string& registry, const std::string& encoding) {
    return "STARTFONT 2.1\nFONT -test-one-medium-r-normal--16-160-75-75-c-80-" + registry + "-" + encoding +
           "\nSIZE 16 75 75\nFONTBOUNDINGBOX 8 16 0 -4\nSTARTPROPERTIES 5\nPIXEL_SIZE 16\n"
           "FONT_ASCENT 12\nFONT_DESCENT 4\nCHARSET_REGISTRY \"" +
           registry + "\"\nCHARSET_ENCODING \"" + encoding +
           "\"\nENDPROPERTIES\nCHARS 1\nSTARTCHAR c1\nENCODING 193\nSWIDTH 500 0\nDWIDTH 8 0\n"
           "BBX 8 1 0 0\nBITMAP\nFF\nENDCHAR\nENDFONT\n";
  };
  struct Case {
    std::string registry, encoding, codepage;
    int at;  // where the glyph of ENCODING 193 lands
  };
  const std::vector<Case> cases = {
      {"KOI8", "R", "437", 0xC1},        {"FontSpecific", "0", "866", 0xC1},
      {"ISO8859", "5", "koi8-r", 0xC1},  {"ISO10646", "1", "437", 0x41},  // U+00C1 Á on A
      {"ISO10646", "1", "cp1252", 0xC1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.registry + " " + c.codepage);
    auto run = e2e::run({.args = {"--convert", "f.bdf", "f.vgx", "--codepage", c.codepage},
                         .files = {{"f.bdf", bdf(c.registry, c.encoding)}}});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string raw = run.file("f.vgx");
    ASSERT_EQ(raw.size(), 4096u);
    for (int code = 0; code < 256; ++code)
      EXPECT_EQ(glyph(raw, code) != std::string(16, '\0'), code == c.at) << "code " << code;
  }
}

// Every 8-wide 256-glyph console font, written as BDF and read back with the same code page,
// has the same glyphs at the same positions; only a position of a font's table that has no
// character of its own (none at all, or each listed by kbd for an earlier position too, as
// with § and ¶ of the ISO fonts) has no glyph in the BDF and comes back empty. A table-less font is checked
// in code page 437 and in KOI8-R.
TEST(CodePage, ConsoleFontsComeBackFromBdf) {
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kConsoleFonts)) {
    const std::string name = entry.path().filename();
    if (name.find(".psf") == std::string::npos) continue;
    const std::string bytes = testing_support::textof(entry.path());
    auto raw = e2e::run({.args = {"--convert", "in.psf.gz", "a.vgx"}, .files = {{"in.psf.gz", bytes}}});
    if (raw.status != 0) continue;  // not 256 glyphs 8 wide of 8, 14 or 16 rows
    const std::string before = raw.file("a.vgx");
    const std::string height = std::to_string(before.size() / 256);
    // The positions whose every character kbd lists for an earlier position too.
    std::set<int> shared;
    {
      const std::string table = psftable(raw, "in.psf.gz");
      std::istringstream lines(table);
      std::set<std::string> seen;
      for (std::string line; std::getline(lines, line);) {
        if (line.rfind("0x", 0) != 0) continue;
        std::istringstream words(line);
        std::string position, c;
        words >> position;
        bool own = false;
        while (words >> c) own = seen.insert(c).second || own;
        if (!own) shared.insert(std::stoi(position, nullptr, 16));
      }
      if (table.find("U+") == std::string::npos) shared.clear();  // no table: the code page's
    }
    for (const std::string codepage : {"437", "koi8-r"}) {
      SCOPED_TRACE(name + " " + codepage);
      auto run = e2e::run({.args = {"--convert", "in.psf.gz", "o.bdf", "--codepage", codepage},
                           .files = {{"in.psf.gz", bytes}}});
      ASSERT_EQ(run.status, 0) << run.err;
      auto back =
          e2e::run({.args = {"--convert", "o.bdf", "b.vgx", "--height", height, "--codepage", codepage},
                    .files = {{"o.bdf", run.file("o.bdf")}}});
      ASSERT_EQ(back.status, 0) << back.err;
      const std::string after = back.file("b.vgx");
      ASSERT_EQ(after.size(), before.size());
      for (int code = 0; code < 256; ++code)
        if (!shared.count(code)) {
          EXPECT_EQ(glyph(after, code), glyph(before, code)) << "code " << code;
        }
    }
    ++checked;
  }
  EXPECT_GT(checked, 100);  // the console fonts are there to check
}

// In the editor a font without a table opened with a code page named is saved with that code
// page's table; without one it is saved as it was, without a table.
TEST(CodePage, EditorSavesTheCodePagesTable) {
  const std::string psf = e2e::gunzipped(koi8());
  const std::string save = "frames 1\nclick 18 46\nframes 2\n";
  auto bare = e2e::run({.args = {"/l:koi8.psf"}, .script = save, .files = {{"koi8.psf", psf}}});
  EXPECT_TRUE(bare.file("koi8.psf") == psf);
  auto named = e2e::run(
      {.args = {"--codepage", "koi8-r", "/l:koi8.psf"}, .script = save, .files = {{"koi8.psf", psf}}});
  const std::string table = psftable(named, "koi8.psf");
  EXPECT_NE(table.find("0x0c1\tU+0430\n"), std::string::npos) << table;
  EXPECT_NE(table.find("0x001\tU+0001\n"), std::string::npos) << table;  // KOI8-R is no DOS code page
}

// A BDF of a font without a table written in KOI8-R holds, by bdf2psf's reading and psfgettable's
// listing of what bdf2psf makes of it, the font's glyph of each byte for the character iconv
// gives that byte.
TEST(CodePage, BdfInTheCodePageAsBdf2psfAndIconvSeeIt) {
  auto run = e2e::run({.args = {"--convert", "koi8.psf.gz", "k.bdf", "--codepage", "koi8-r"},
                       .files = {{"koi8.psf.gz", koi8()}, {"bytes", allbytes()}}});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string dir = run.dir().string();
  // The set bdf2psf takes: every character of KOI8-R in byte order, as iconv has them.
  std::map<char32_t, int> bytes;
  {
    ASSERT_EQ(std::system(("cd '" + dir + "' && iconv -f KOI8-R -t UTF-32LE bytes >chars").c_str()), 0);
    const std::string chars = run.file("chars");
    ASSERT_EQ(chars.size(), 1024u);
    std::ofstream set(run.dir() / "set");
    for (int b = 0; b < 256; ++b) {
      char32_t c = 0;
      for (int n = 3; n >= 0; --n) c = c << 8 | static_cast<unsigned char>(chars[b * 4 + n]);
      bytes[c] = b;
      char line[16];
      std::snprintf(line, sizeof line, "U+%04X\n", static_cast<unsigned>(c));
      set << line;
    }
  }
  ASSERT_EQ(
      std::system(("cd '" + dir + "' && bdf2psf --fb k.bdf /dev/null set 256 b.psf >/dev/null 2>&1").c_str()),
      0);
  auto back = e2e::run({.args = {"--convert", "b.psf", "b.vgx"}, .files = {{"b.psf", run.file("b.psf")}}});
  ASSERT_EQ(back.status, 0) << back.err;
  const std::string made = back.file("b.vgx"), font = e2e::gunzipped(koi8()).substr(4, 4096);
  std::istringstream lines(psftable(back, "b.psf"));
  int compared = 0;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string position, first;
    if (line.rfind("0x", 0) != 0 || !(words >> position >> first) || first.rfind("U+", 0) != 0) continue;
    const auto byte = bytes.find(static_cast<char32_t>(std::stoul(first.substr(2), nullptr, 16)));
    if (byte == bytes.end()) continue;
    EXPECT_EQ(glyph(made, std::stoi(position, nullptr, 16)), glyph(font, byte->second)) << line;
    ++compared;
  }
  EXPECT_GE(compared, 200);  // every character of KOI8-R past its control codes
}

// LOAD lays a font of another program out in the code page named: a BDF of A and Cyrillic a
// gives a at C1h in KOI8-R, and in code page 437, which has no Cyrillic, only A.
TEST(CodePage, LoadLaysOutInTheCodePage) {
  const std::string bdf =
      "STARTFONT 2.1\nFONT -test-two-medium-r-normal--16-160-75-75-c-80-iso10646-1\nSIZE 16 75 75\n"
      "FONTBOUNDINGBOX 8 16 0 -4\nSTARTPROPERTIES 5\nPIXEL_SIZE 16\nFONT_ASCENT 12\nFONT_DESCENT 4\n"
      "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\nCHARS 2\n"
      "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 1 0 0\nBITMAP\nFF\nENDCHAR\n"
      "STARTCHAR a\nENCODING 1072\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 1 0 0\nBITMAP\n81\nENDCHAR\nENDFONT\n";
  const std::string script =
      "frames 1\nclick 46 46\nclick 50 25\nframes 1\nclick 39 27\nframes 2\n"  // LOAD, the message shut
      "click 18 46\nframes 2\ntype abc\nkey enter\nframes 2\n";                // SAVE under a new name
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    int missing;
    bool cyrillic;
  };
  const std::vector<Case> cases = {
      {{"--codepage", "koi8-r"}, {}, 253, true},
      {{}, {{"MIRTAVON_CODEPAGE", "koi8-r"}}, 253, true},
      {{}, {}, 254, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cyrillic ? "koi8-r" : "437");
    auto run = e2e::run({.args = c.args, .script = script, .files = {{"two.bdf", bdf}}, .env = c.env});
    EXPECT_EQ(run.status, 3) << run.err;
    const std::string raw = run.file("abc.vgx");
    ASSERT_EQ(raw.size(), 4096u);
    int lit = 0;
    for (int code = 0; code < 256; ++code) lit += glyph(raw, code) != std::string(16, '\0');
    EXPECT_EQ(lit, 256 - c.missing - 1);  // code 0 is no character
    EXPECT_NE(glyph(raw, 0x41), std::string(16, '\0'));
    EXPECT_EQ(glyph(raw, 0xC1) != std::string(16, '\0'), c.cyrillic);
  }
  // A font with no character of the code page is refused in its name.
  auto none = e2e::run({.args = {"--convert", "two.bdf", "t.vgx", "--codepage", "iso-8859-6"},
                        .files = {{"two.bdf", bdf.substr(0, bdf.find("CHARS 2")) + "CHARS 1\n" +
                                                  bdf.substr(bdf.find("STARTCHAR a"))}}});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "mirtavon: two.bdf: no glyph for any character of code page iso-8859-6\n");
}

// A font without a table whose file's name tells its code page, as Debian's console fonts are
// named, is in that code page wherever its glyphs' characters are named, and the title says
// where the code page came from; --codepage and MIRTAVON_CODEPAGE win over the name, a font
// with a table of its own keeps it, and SAVE writes the font back as it came, without a table.
TEST(CodePage, TakenFromATablelessFontsName) {
  // A PSF1 whose table gives glyph C1h U+0042 and no other glyph anything.
  std::string owntable = std::string("\x36\x04\x02\x10", 4) + std::string(256 * 16, '\0');
  for (int n = 0; n < 256; ++n) owntable += n == 0xC1 ? std::string("\x42\x00\xFF\xFF", 4) : "\xFF\xFF";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string name;
    std::string bytes;
    std::string title;    // with glyph C1h current
    std::string unicode;  // the font view's UNICODE row, with the glyph its character takes
  };
  const std::string a = "C1h U+0430 CYRILLIC SMALL LETTER A",
                    box = "C1h U+2534 BOX DRAWINGS LIGHT UP AND HORIZONTAL";
  // clang-format off
  const std::vector<Case> cases = {
      {"named", {}, {}, "koi8-8x16.psf.gz", koi8(), "koi8-8x16.psf.gz — " + a + " — code page KOI8-R, from the name",
       "UNICODE U+0430 \xC1"},
      {"named, in a folder", {}, {}, "fonts/lat2-16.psf.gz", koi8(),
       "lat2-16.psf.gz — C1h U+00C1 LATIN CAPITAL LETTER A WITH ACUTE — code page ISO-8859-2, from the name", ""},
      {"--codepage wins", {"--codepage", "866"}, {}, "koi8-8x16.psf.gz", koi8(), "koi8-8x16.psf.gz — " + box,
       "UNICODE U+2534 \xC1"},
      {"MIRTAVON_CODEPAGE wins", {}, {{"MIRTAVON_CODEPAGE", "437"}}, "koi8-8x16.psf.gz", koi8(),
       "koi8-8x16.psf.gz — " + box, ""},
      {"a name that tells none: code page 437", {}, {}, "font.psf.gz", koi8(), "font.psf.gz — " + box, ""},
      {"its own table", {}, {}, "koi8-8x16.psf", owntable, "koi8-8x16.psf — C1h U+0042 LATIN CAPITAL LETTER B",
       "UNICODE U+0042 \xC1"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = c.args;
    args.push_back("/l:" + c.name);
    auto run =
        e2e::run({.args = args,
                  .script = "frames 1\nclick 61 17\nframes 2\ntitle t.txt\nkey f2\nframes 2\ndump view.bin\n"
                            "key esc\nframes 2\nclick 18 46\nframes 3\n",
                  .files = {{c.name, c.bytes}},
                  .env = c.env});
    EXPECT_EQ(run.status, 3) << run.err;
    std::string title = run.file("t.txt");
    if (!title.empty() && title.back() == '\n') title.pop_back();
    EXPECT_EQ(title, c.title);
    if (!c.unicode.empty()) {
      EXPECT_EQ(run.dump("view.bin").text(22, 37, 4), c.unicode);
    }
    // SAVE writes the font back as it came; a code page given gives it that code page's table.
    if (c.args.empty() && c.env.empty()) {
      EXPECT_TRUE(e2e::gunzipped(run.file(c.name)) == e2e::gunzipped(c.bytes));
    }
  }
}

// Once F4 gives such a font a table of its own, the title no longer names the code page, even
// for an edit of another glyph than the current one in a font already changed.
TEST(CodePage, TheTitleDropsTheNamesCodePageOnceTheFontHasATable) {
  auto run =
      e2e::run({.args = {"/l:koi8-8x16.psf.gz"},
                .script = "frames 1\n" + click(11, 5) + kPark + "title before.txt\nkey f2\nframes 2\n" +
                          "pixel 60 40\nframes 2\nkey f4\nframes 2\ntype U+0457\nframes 1\nkey enter\n" +
                          "frames 2\ntitle after.txt\n",
                .files = {{"koi8-8x16.psf.gz", koi8()}}});
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_EQ(run.file("before.txt"), "koi8-8x16.psf.gz * — 00h U+0000 — code page KOI8-R, from the name\n");
  EXPECT_EQ(run.file("after.txt"), "koi8-8x16.psf.gz * — 00h U+0000\n");
}

// Saved in another format that holds a table (a BDF from the save dialog), a font whose code
// page comes from its name is laid out in that code page, as --codepage lays it out.
TEST(CodePage, TheNamesCodePageGoesIntoABdf) {
  auto run = e2e::run({.args = {"/l:koi8-8x16.psf.gz"},
                       .script = "frames 1\nkey f12\nframes 2\ntype k.bdf\nframes 1\nkey enter\nframes 3\n",
                       .files = {{"koi8-8x16.psf.gz", koi8()}}});
  EXPECT_EQ(run.status, 3) << run.err;
  const std::string bdf = run.file("k.bdf");
  ASSERT_FALSE(bdf.empty()) << run.err;
  // Glyph C1h is Cyrillic a, and no glyph is code page 437's C with cedilla (80h there).
  const std::size_t at = bdf.find("STARTCHAR uni0430\nENCODING 1072\n");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(bdf.find("\nENCODING 199\n"), std::string::npos);
  char top[4];  // the first of its rows that has pixels, as the font's glyph C1h has it
  const std::string c1 = glyph(e2e::gunzipped(koi8()).substr(4, 4096), 0xC1);
  std::snprintf(top, sizeof top, "%02X\n", static_cast<unsigned char>(c1[c1.find_first_not_of('\0')]));
  const std::size_t bitmap = bdf.find("BITMAP\n", at) + 7;
  EXPECT_NE(bdf.substr(bitmap, bdf.find("ENDCHAR", bitmap) - bitmap).find(top), std::string::npos);
}
