// Loading a font file into the adapter's font block 0.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "font/formats/formats.h"
#include "font/setfont.h"
#include "platform/oscalls.h"
#include "platform/platform.h"
#include "support/fake_display.h"

using font::Problem;
using font::setfont;

namespace {

namespace fs = std::filesystem;

constexpr uint8_t kOld = 0xA5;  // what block 0 held before the load

// Each test starts with a fake display whose font block 0 holds only kOld, and with a folder of
// its own named after the process id. A byte in block 0 that differs from kOld was therefore put
// there by the load under test.
class Setfont : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::install_fake_display();
    dir_ = fs::temp_directory_path() / ("setfont-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    std::memset(platform::adapter().font[0], kOld, sizeof platform::adapter().font[0]);
  }
  void TearDown() override {
    // Tests may swap entries of this table, so the real calls come back here before the next test
    // runs.
    platform::os::calls = platform::os::real;
    fs::remove_all(dir_);
  }

  // A file of `bytes` bytes, byte n = n * 7 + 1 (never 0, so a row that was loaded shows).
  std::string write(const std::string& name, std::size_t bytes) {
    std::string path = (dir_ / name).string();
    std::ofstream out(path, std::ios::binary);
    // The cast keeps the low byte: n = 37 gives 260, stored as 4.
    for (std::size_t n = 0; n < bytes; ++n) out.put(static_cast<char>(n * 7 + 1));
    // The stream closes as the function returns, so all bytes are in the file before the caller
    // loads it.
    return path;
  }

  // In font memory a glyph starts every kGlyphStride bytes whatever the font's height, while in a
  // raw file the glyphs follow each other without gaps.
  static uint8_t row(int code, int r) { return platform::adapter().font[0][code * platform::kGlyphStride + r]; }

  // Looks at the whole block, past the visible rows too. It means something only if the block was
  // filled with kOld and no load has succeeded since.
  static bool untouched() {
    for (uint8_t byte : platform::adapter().font[0])
      if (byte != kOld) return false;
    return true;
  }

  fs::path dir_;
};

TEST_F(Setfont, EachFontSizeFillsItsRowsAndBlanksTheRestOfTheCell) {
  for (int height : {8, 14, 16}) {
    SCOPED_TRACE(height);
    // Without this refill, the rows blanked by the 8-row font would still be 0 in the 14-row
    // round, and a load that forgot to blank rows 14 and 15 would pass.
    std::memset(platform::adapter().font[0], kOld, sizeof platform::adapter().font[0]);
    std::string path = write("font.vgx", 256 * height);
    ASSERT_TRUE(setfont(path.c_str()).ok());
    for (int code : {0, 1, 65, 254, 255}) {
      // The expected byte comes from the file offset: with 8 rows, code 65 row 3 is byte 523, and
      // 523 * 7 + 1 = 3662 is stored as 78.
      for (int r = 0; r < height; ++r)
        ASSERT_EQ(row(code, r), static_cast<uint8_t>((code * height + r) * 7 + 1)) << code << " row " << r;
      for (int r = height; r < 16; ++r) ASSERT_EQ(row(code, r), 0) << code << " row " << r;
      // Beyond the 16 rows of a text mode 3 cell the font memory keeps what it held.
      for (int r = 16; r < platform::kGlyphStride; ++r) ASSERT_EQ(row(code, r), kOld) << code << " row " << r;
    }
  }
}

// A PSF (here gzipped, with a table, of 14 rows) is taken by its content: its glyphs go in;
// one the editor could not take (512 glyphs) leaves the adapter as it was.
TEST_F(Setfont, FontsOfOtherFormatsByTheirContent) {
  font::Font psf;
  psf.height_px = 14;
  // The same pattern as write() makes, so the same formula gives the expected rows.
  for (int n = 0; n < 256 * 14; ++n) psf.bitmaps.push_back(static_cast<uint8_t>(n * 7 + 1));
  psf.unicode = font::cp437table();
  font::WriteOptions gzipped;
  gzipped.gzip = true;
  const std::vector<uint8_t> file = font::writeformat(psf, font::Format::psf1, gzipped).bytes;
  const std::string path = (dir_ / "font.psf.gz").string();
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before setfont reads it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  ASSERT_TRUE(setfont(path.c_str()).ok());
  for (int code : {0, 65, 255}) {
    for (int r = 0; r < 14; ++r) ASSERT_EQ(row(code, r), static_cast<uint8_t>((code * 14 + r) * 7 + 1));
    EXPECT_EQ(row(code, 14), 0);
  }

  // The load above changed the block; untouched() below needs it filled with kOld again.
  std::memset(platform::adapter().font[0], kOld, sizeof platform::adapter().font[0]);
  psf.count = 512;
  // Rows and table grow along with the count, so the sizes agree; the added glyphs are blank and
  // their entries empty.
  psf.bitmaps.resize(512 * 14);
  psf.unicode->resize(512);
  const std::vector<uint8_t> big = font::writeformat(psf, font::Format::psf2, {}).bytes;
  // An empty result would write a file of no bytes, which is reported as notfont instead of the
  // refusal wanted here.
  ASSERT_FALSE(big.empty());
  const std::string bigpath = (dir_ / "big.psf").string();
  std::ofstream(bigpath, std::ios::binary)
      .write(reinterpret_cast<const char*>(big.data()), static_cast<std::streamsize>(big.size()));
  EXPECT_EQ(setfont(bigpath.c_str()).problem, Problem::refused);
  EXPECT_TRUE(untouched());
}

TEST_F(Setfont, ShowsInTextModeThreeAtOnce) {
  platform::set_mode3();
  std::string path = write("eight.vgx", 2048);
  ASSERT_TRUE(setfont(path.c_str()).ok());
  EXPECT_EQ(platform::adapter().mode, platform::Mode::text3);
  // This is the last byte of the file, number 2047: 2047 * 7 + 1 = 14330, stored as 250.
  EXPECT_EQ(row(255, 7), static_cast<uint8_t>((255 * 8 + 7) * 7 + 1));
  EXPECT_EQ(row(255, 8), 0);  // the lower half of the 16-line cell is empty
  EXPECT_EQ(row(255, 15), 0);
}

TEST_F(Setfont, AFileThatIsNoFontNeverReachesTheAdapter) {
  struct Case {
    const char* name;
    std::size_t bytes;
  };
  // Sizes next to and between the ones a raw font may have: one byte below 2048, one above 4096,
  // one in between, and twice 4096.
  for (Case c : {Case{"empty.vgx", 0}, Case{"short.vgx", 2047}, Case{"odd.vgx", 3000}, Case{"long.vgx", 4097},
                 Case{"double.vgx", 8192}}) {
    SCOPED_TRACE(c.name);
    std::string path = write(c.name, c.bytes);
    EXPECT_EQ(setfont(path.c_str()).problem, Problem::notfont);
    EXPECT_TRUE(untouched());
  }
  fs::create_directory(dir_ / "folder.vgx");
  EXPECT_EQ(setfont((dir_ / "folder.vgx").c_str()).problem, Problem::notfile);
  EXPECT_TRUE(untouched());
}

TEST_F(Setfont, AFileThatCannotBeOpenedLeavesTheAdapterAsItWas) {
  EXPECT_EQ(setfont((dir_ / "nothing.vgx").c_str()).problem, Problem::missing);
  // A missing folder on the way gives the same problem as a missing file.
  EXPECT_EQ(setfont((dir_ / "no-folder" / "font.vgx").c_str()).problem, Problem::missing);
  EXPECT_TRUE(untouched());
}

TEST_F(Setfont, AFileThatCannotBeReadWholeLeavesTheAdapterAsItWas) {
  namespace os = platform::os;
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*inject)();
    Problem problem;
    const char* reason;
  };
  // The first two cases fail with an errno whose system text becomes the reason. In the third,
  // read reports the end of the file at once although 4096 bytes were expected, and that counts as
  // notfile.
  const Case cases[] = {
      {"no permission to read",
       [] {
         os::calls.open = [](const char*, int, mode_t) {
           errno = EACCES;
           return -1;
         };
       },
       Problem::unreadable, "Permission denied"},
      {"a read error",
       [] {
         os::calls.read = [](int, void*, std::size_t) -> ssize_t {
           errno = EIO;
           return -1;
         };
       },
       Problem::unreadable, "Input/output error"},
      {"cut short while read", [] { os::calls.read = [](int, void*, std::size_t) -> ssize_t { return 0; }; },
       Problem::notfile, "not a regular file of at most 64 MiB"},
  };
  // A valid raw size, so the injected failure is the only cause of a refusal.
  std::string path = write("font.vgx", 4096);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting from the real calls keeps one case's replacement from adding to the next one's.
    os::calls = os::real;
    c.inject();
    const font::OpenResult set = setfont(path.c_str());
    os::calls = os::real;
    EXPECT_EQ(set.problem, c.problem);
    EXPECT_EQ(set.reason, c.reason);
    EXPECT_TRUE(untouched());
  }
}

}  // namespace

// The characters the glyphs stand for go with the font: the file's own table (a KOI8-R PSF,
// under any code page named), else the code page named, else code page 437.
TEST_F(Setfont, TheFontsCharactersGoWithIt) {
  font::Font psf;
  // The glyphs all look alike, since only their characters are checked here.
  psf.bitmaps.assign(256 * 16, 0x18);
  psf.unicode = *font::codepagetable("koi8-r");
  const std::vector<uint8_t> file = font::writeformat(psf, font::Format::psf2, {}).bytes;
  const std::string psfpath = (dir_ / "koi8.psf").string();
  std::ofstream(psfpath, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  const std::string rawpath = write("plain.vgx", 4096);
  struct Case {
    std::string path, codepage;
    char32_t at_c1;  // the character of code C1h
  } cases[] = {
      {psfpath, "", 0x0430},        // а, the file's own
      {psfpath, "cp1251", 0x0430},  // still the file's own
      {rawpath, "koi8-r", 0x0430},  // the code page's
      {rawpath, "cp1251", 0x0411},  // Б
      {rawpath, "", 0x2534},        // ┴, code page 437's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + c.codepage);
    ASSERT_TRUE(setfont(c.path.c_str(), 16, c.codepage).ok());
    // Gathers every character listed for the code, so a leftover or an extra one fails the
    // comparison as well as a wrong one.
    std::vector<char32_t> at_c1;
    for (const platform::GlyphChar& g : platform::user_font_chars())
      if (g.code == 0xC1) at_c1.push_back(g.unicode);
    EXPECT_EQ(at_c1, std::vector<char32_t>{c.at_c1});
  }
}
