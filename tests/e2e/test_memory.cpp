// Memory: files that claim fonts far too big to hold are turned away without the memory they
// claim, and running out of memory anywhere keeps the unsaved font and says so, under a real
// limit on the program's address space.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "platform/codecs/compress.h"

namespace {

constexpr const char* kNoMemory = "Hey what?  There doesn't appear to be enough memory!\n";
constexpr std::size_t kMiB = 1024 * 1024;

void putu32(std::string& out, uint32_t v) {
  for (int n = 0; n < 4; ++n) out += static_cast<char>(v >> (8 * n));
}

// A PSF2 of count glyphs of width x height with flags, its glyphs empty, then body.
std::string psf2(uint32_t count, uint32_t width, uint32_t height, uint32_t flags, const std::string& body) {
  std::string out = "\x72\xB5\x4A\x86";
  for (uint32_t field : {0u, 32u, flags, count, height * ((width + 7) / 8), height, width})
    putu32(out, field);
  out.append(static_cast<std::size_t>(count) * height * ((width + 7) / 8), '\0');
  return out + body;
}

std::string gzipped(const std::string& bytes) {
  std::vector<uint8_t> packed = platform::gzip(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return std::string(packed.begin(), packed.end());
}

// A gzip stream of a few KB that expands to almost 16 MiB: millions of glyphs of one pixel,
// each with a character in the table.
std::string glyphbomb() {
  const uint32_t count = (16 * kMiB - 32) / 3;
  std::string table;
  for (uint32_t n = 0; n < count; ++n) table += "A\xFF";
  return gzipped(psf2(count, 1, 1, 1, table));
}

// 256 glyphs of 8 x 16 whose first table entry holds millions of empty sequences.
std::string sequencebomb() {
  return gzipped(psf2(256, 8, 16, 1, std::string(15 * kMiB, '\xFE') + std::string(256, '\xFF')));
}

// A headless script: pixel (1, 1) of glyph 0, then LOAD (PROCEED on the question about the
// unsaved changes) and OPEN of the one file listed.
constexpr const char* kDrawThenLoad =
    "click 11 5\nframes 2\nclick 46 46\nframes 1\nclick 38 27\nframes 2\nclick 50 25\nframes 3\n";

// Without the bounds, each of these takes hundreds of MB and more before it is refused.
TEST(Memory, FontsTooBigToHoldAreRefusedWithinALimit) {
  if (e2e::kAddressSanitizer) GTEST_SKIP() << "no address-space limit under AddressSanitizer";
  const std::string glyphs = glyphbomb(), sequences = sequencebomb();
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"/l:bomb.psf.gz"}, "Cannot open: bomb.psf.gz: has 5592394 glyphs; the editor takes 256\n"},
      {{"--convert", "bomb.psf.gz", "out.psf"},
       "mirtavon: bomb.psf.gz: PSF2 file of 5592394 glyphs; at most 2097152 are read\n"},
      {{"/l:sequences.psf.gz"},
       "Cannot open: sequences.psf.gz: Unicode table would take more than 64 MiB of memory\n"},
      {{"--convert", "sequences.psf.gz", "out.psf"},
       "mirtavon: sequences.psf.gz: Unicode table would take more than 64 MiB of memory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    auto run = e2e::run({.args = c.args,
                         .files = {{"bomb.psf.gz", glyphs}, {"sequences.psf.gz", sequences}},
                         .memory_limit = 160 * kMiB});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(run.has("out.psf"));
  }
}

// The editor with unsaved changes runs out of memory while it reads a big file: the changes
// are in the rescue file, named after the font and not after the file being read, then the
// program's own message, status 1.
TEST(Memory, RunningOutKeepsTheUnsavedFontAndSaysSo) {
  if (e2e::kAddressSanitizer) GTEST_SKIP() << "no address-space limit under AddressSanitizer";
  auto run = e2e::run({.script = kDrawThenLoad,
                       .files = {{"big.vgx", std::string(60 * kMiB, '\0')}},
                       .memory_limit = 40 * kMiB});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out, kNoMemory);
  EXPECT_NE(run.err.find("Unsaved changes written to untitled-rescue.vgx"), std::string::npos) << run.err;
  const std::string rescued = run.file("untitled-rescue.vgx");
  ASSERT_EQ(rescued.size(), 4096u);
  EXPECT_EQ(static_cast<uint8_t>(rescued[0]), 0x80);
  EXPECT_EQ(rescued.find_first_not_of('\0', 1), std::string::npos);
}

// --convert out of memory: its one line, naming IN, and OUT as it was.
TEST(Memory, ConvertOutOfMemoryIsOneLine) {
  if (e2e::kAddressSanitizer) GTEST_SKIP() << "no address-space limit under AddressSanitizer";
  auto run = e2e::run({.args = {"--convert", "big.psf", "out.vgx"},
                       .files = {{"big.psf", std::string(60 * kMiB, '\0')}, {"out.vgx", "as it was"}},
                       .memory_limit = 40 * kMiB});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "mirtavon: big.psf: out of memory\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.file("out.vgx"), "as it was");
}

// A BDF of a few MB whose 20000 glyphs of 256 x 256 pixels take FreeType some 160 MiB.
std::string freetypebomb() {
  std::string text = "STARTFONT 2.1\nFONT bomb\nSIZE 16 72 72\nFONTBOUNDINGBOX 256 256 0 0\nCHARS 20000\n";
  for (int n = 0; n < 20000; ++n)
    text += "STARTCHAR g\nENCODING " + std::to_string(32 + n) +
            "\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 256 256 0 0\nBITMAP\nENDCHAR\n";
  return text + "ENDFONT\n";
}

// Out of memory inside FreeType is out of memory, not a file of no known format.
TEST(Memory, FreeTypeOutOfMemorySaysSo) {
  if (e2e::kAddressSanitizer) GTEST_SKIP() << "no address-space limit under AddressSanitizer";
  const std::string bomb = freetypebomb();
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"--convert", "bomb.bdf", "out.psf"}, "mirtavon: bomb.bdf: out of memory\n"},
      {{"/l:bomb.bdf"}, "Cannot open: bomb.bdf: out of memory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    auto run = e2e::run({.args = c.args, .files = {{"bomb.bdf", bomb}}, .memory_limit = 160 * kMiB});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
    EXPECT_FALSE(run.has("out.psf"));
  }
}

// A big font of real proportions, like unifont's 65536 glyphs of 32 x 32 with a table, still
// converts, there and back, byte for byte.
TEST(Memory, BigRealFontsStillConvert) {
  std::string table;
  for (uint32_t c = 0; c < 65536; ++c) {
    if (c < 0xD800 || c > 0xDFFF) {
      if (c < 0x80) {
        table += static_cast<char>(c);
      } else if (c < 0x800) {
        table += static_cast<char>(0xC0 | c >> 6);
        table += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        table += static_cast<char>(0xE0 | c >> 12);
        table += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        table += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    table += '\xFF';
  }
  std::string font = psf2(65536, 32, 32, 1, table);
  for (std::size_t at = 32; at < 32 + 65536 * 128; ++at) font[at] = static_cast<char>(at * 7);
  auto there = e2e::run({.args = {"--convert", "uni.psf", "uni.psf.gz"}, .files = {{"uni.psf", font}}});
  ASSERT_EQ(there.status, 0) << there.err;
  auto back = e2e::run(
      {.args = {"--convert", "uni.psf.gz", "back.psf"}, .files = {{"uni.psf.gz", there.file("uni.psf.gz")}}});
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(back.file("back.psf"), font);
}

}  // namespace
