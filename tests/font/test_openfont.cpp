// Opening a font file: each problem with its words, the editor's refusal only when asked for,
// and the font with the codes FreeType found no glyph for.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "font/openfont.h"
#include "support/filebytes.h"

using font::OpenedFont;
using font::Problem;

namespace {

namespace fs = std::filesystem;

class OpenFont : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("openfont-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

// A PSF2 of `count` glyphs of 8 x 8, glyph n filled with the byte n.
std::vector<uint8_t> psf2of(int count) {
  font::Font font;
  font.height_px = 8;
  font.count = count;
  for (int n = 0; n < count; ++n) font.bitmaps.insert(font.bitmaps.end(), 8, static_cast<uint8_t>(n));
  return font::writeformat(font, font::Format::psf2, {}).bytes;
}

TEST_F(OpenFont, EachProblemWithItsReason) {
  fs::create_directory(path("folder.vgx"));
  testing_support::put(path("text.vgx"), std::string("no font at all"));
  testing_support::put(path("wide.psf"), psf2of(512));
  testing_support::put(path("big.vgx"), std::string());
  fs::resize_file(path("big.vgx"), font::kMaxFileBytes + 1);  // sparse: no disk taken
  ASSERT_EQ(mkfifo(path("fifo.vgx").c_str(), 0644), 0);
  font::Font mapped;
  mapped.height_px = 8;
  mapped.count = 512;
  mapped.bitmaps.assign(512 * 8, 0);
  mapped.unicode = std::vector<font::Mapping>(512, font::Mapping{{U'A'}, {}});
  std::vector<uint8_t> cut = font::writeformat(mapped, font::Format::psf2, {}).bytes;
  cut.pop_back();
  testing_support::put(path("cut.psf"), cut);
  struct Case {
    std::string name;
    Problem problem;
    std::string reason;
  };
  const Case cases[] = {
      {"none.vgx", Problem::missing, "No such file or directory"},
      {"folder.vgx", Problem::notfile, "Is a directory"},
      {"big.vgx", Problem::notfile, "not a regular file of at most 64 MiB"},
      {"fifo.vgx", Problem::notfile, "not a regular file of at most 64 MiB"},
      {"text.vgx", Problem::notfont, font::kNoFormat},
      {"wide.psf", Problem::refused, "has 512 glyphs; the editor takes 256"},
      // refused before its table is read, which is cut short
      {"cut.psf", Problem::refused, "has 512 glyphs; the editor takes 256"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OpenedFont opened = font::openfont(path(c.name));
    EXPECT_FALSE(opened.ok());
    EXPECT_EQ(opened.problem, c.problem);
    EXPECT_EQ(opened.reason, c.reason);
  }
}

// --convert opens without the editor's refusal: the whole font comes, every glyph of it.
TEST_F(OpenFont, WithoutTheEditorAnyFontIsTaken) {
  const std::vector<uint8_t> file = psf2of(512);
  testing_support::put(path("wide.psf"), file);
  const OpenedFont opened = font::openfont(path("wide.psf"), {{}, false});
  ASSERT_TRUE(opened.ok()) << opened.reason;
  EXPECT_EQ(opened.font.count, 512);
  EXPECT_EQ(opened.font.bitmaps.size(), 512u * 8);
  EXPECT_EQ(opened.font.bitmaps.back(), static_cast<uint8_t>(511));
  EXPECT_EQ(font::writeformat(opened.font, font::Format::psf2, {}).bytes, file);
}

}  // namespace
