// The cells' width and the aspect chosen on the command line and in the environment, seen in
// the headless picture: 9-dot cells make it 720 pixels wide, with the ninth column of the
// line-drawing codes repeating the eighth; the 4:3 aspect is the window's alone.
#include <gtest/gtest.h>
#include <png.h>

#include <map>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/screen.h"

namespace {

// Cell (col, row) of a picture of 9-dot cells 16 lines high: "#" white, "." black, "?" other.
std::string cell(const Picture& picture, int col, int row) {
  std::string text;
  for (int y = (row - 1) * 16; y < row * 16; ++y) {
    for (int x = (col - 1) * 9; x < col * 9; ++x) {
      const uint32_t colour = picture.at(x, y);
      text += colour == 0xFFFFFF ? '#' : colour == 0 ? '.' : '?';
    }
    text += '\n';
  }
  return text;
}

// The preview (SEE SET) of a saved font in 9-dot cells: the box-drawing line C4h joins across
// the ninth column, a letter keeps it black, as the font's own glyphs have them.
TEST(Cells, NineDotPreviewShowsTheNinthColumnAsAVga) {
  std::string font(4096, '\0');
  font[0xC4 * 16 + 7] = font[0xC4 * 16 + 8] = static_cast<char>(0xFF);  // a double-thick rule
  for (int line = 2; line < 14; ++line) font['H' * 16 + line] = static_cast<char>(0xC3);
  font['H' * 16 + 7] = static_cast<char>(0xFF);
  auto run = e2e::run({.args = {"/l:font", "--dots", "9"},
                       .script = "frames 1\nmove 45 14\npress left\nwait 100\nrelease left\nwait 1200\n"
                                 "dump preview.bin\npng preview.png\n",
                       .files = {{"font.vgx", font}}});
  ASSERT_EQ(run.status, 3) << run.err;
  ASSERT_EQ(run.dump("preview.bin").rows(), 25);
  const Picture picture = read_png(run.file("preview.png"));
  ASSERT_EQ(picture.width, 720);
  ASSERT_EQ(picture.height, 400);
  // Code C4h in cell (37, 17) of the 16 x 16 block, H (48h) in cell (41, 9).
  auto rows = [](const char* line, int count) {
    std::string out;
    for (int n = 0; n < count; ++n) out += std::string(line) + "\n";
    return out;
  };
  EXPECT_EQ(cell(picture, 37, 17), rows(".........", 7) + rows("#########", 2) + rows(".........", 7));
  EXPECT_EQ(cell(picture, 41, 9), rows(".........", 2) + rows("##....##.", 5) + rows("########.", 1) +
                                      rows("##....##.", 6) + rows(".........", 2));
}

// The width of the picture from --dots and MIRTAVON_DOTS, the command line first; --aspect and
// MIRTAVON_ASPECT leave the headless picture unstretched.
TEST(Cells, PictureWidthFollowsTheChosenDots) {
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    int width;
  };
  const Case cases[] = {
      {{}, {}, 640},
      {{"--dots", "9"}, {}, 720},
      {{}, {{"MIRTAVON_DOTS", "9"}}, 720},
      {{"--dots", "8"}, {{"MIRTAVON_DOTS", "9"}}, 640},
      {{"--aspect"}, {}, 640},
      {{"--aspect", "--dots", "9"}, {{"MIRTAVON_ASPECT", "1"}}, 720},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& arg : c.args) shown += arg + " ";
    for (const auto& [name, value] : c.env) shown += name + "=" + value + " ";
    SCOPED_TRACE(shown);
    auto run = e2e::run({.args = c.args, .script = "frames 2\npng p.png\n", .env = c.env});
    ASSERT_EQ(run.status, 3) << run.err;
    const Picture picture = read_png(run.file("p.png"));
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, 400);
  }
}

}  // namespace
