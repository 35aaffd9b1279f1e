// The painter every window shares, on a window of memory: what it draws into the surface,
// which rectangles it sends, and the new size it gives the window when the picture changes.
#include <algorithm>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/displays/renderer.h"
#include "platform/displays/window/window_display.h"
#include "platform/platform.h"
#include "platform/vga.h"

namespace {

using platform::PixelRect;

// A 1400 x 900 window, in a 1600 x 1000 usable area, whose surface is memory; it keeps what
// it was asked to send and where it was moved, and never waits.
class MemoryWindow : public platform::WindowDisplay {
 public:
  MemoryWindow() : WindowDisplay(platform::machine()) {}
  bool open(std::string&) override {
    begin_picture();
    return true;
  }
  void close() override {}

  platform::host::Size size{1400, 900};
  std::vector<uint32_t> pixels = std::vector<uint32_t>(1400 * 900, 0xdeadbeef);
  std::vector<std::vector<PixelRect>> sends;  // each send; the whole surface as one rectangle
  std::vector<platform::WindowRect> moves;
  int x = 100, y = 50;  // the window's top-left on the screen
  std::optional<platform::WindowRect> room;  // the room its frame leaves, where one is given

  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * size.width + x]; }
  void expose() { window_exposed(); }

 protected:
  void take_input() override {}
  bool opened() const override { return true; }
  platform::host::Size window_units() override { return size; }
  std::optional<platform::PixelTarget> surface(bool) override {
    return platform::PixelTarget{pixels.data(), size.width, size.height, size.width};
  }
  void send(const std::vector<PixelRect>& rects) override { sends.push_back(rects); }
  void send_whole() override { sends.push_back({PixelRect{0, 0, size.width, size.height}}); }
  bool wait_for_events(std::optional<int>) override { return false; }
  void sleep_leaving_events(int) override {}
  bool keeps_its_size() override { return false; }
  platform::WindowRect geometry() override { return {x, y, size.width, size.height}; }
  platform::host::Size usable_size() override { return {1600, 1000}; }
  void move_window(const platform::WindowRect& to) override {
    moves.push_back(to);
    x = to.x;
    y = to.y;
  }
  Room usable_room() override {
    if (!room) return WindowDisplay::usable_room();
    return {true, room->x, room->y, {room->width, room->height}};
  }
};

class Painter : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::adapter() = platform::Adapter{};
    platform::input() = platform::Input{};
    auto owned = std::make_unique<MemoryWindow>();
    window_ = owned.get();
    std::string why;
    window_->open(why);
    platform::install_display(std::move(owned));
    // Every cell blank on blue.
    for (int n = 0; n < platform::kTextBytes; n += 2) {
      platform::adapter().text[n] = ' ';
      platform::adapter().text[n + 1] = 0x17;
    }
  }
  // A present after a pause, so that the page is shown and nothing sleeps.
  void show() {
    platform::pause_ms(0);
    platform::present();
  }

  static std::vector<PixelRect> whole() { return {PixelRect{0, 0, 1400, 900}}; }

  MemoryWindow* window_ = nullptr;
};

TEST_F(Painter, TheFirstFrameIsWholeAtTheLargestScaleCentredWithBlackAround) {
  show();
  ASSERT_FALSE(window_->sends.empty());
  EXPECT_EQ(window_->sends.front(), whole());
  // 2x fills 1280 x 800 of it, 60 pixels in and 50 down.
  EXPECT_EQ(window_->at(60, 50), platform::vga::kPalette[1]);
  EXPECT_EQ(window_->at(1339, 849), platform::vga::kPalette[1]);
  for (auto [x, y] : {std::pair{59, 50}, std::pair{60, 49}, std::pair{1340, 849}, std::pair{1339, 850}})
    EXPECT_EQ(window_->at(x, y), 0u) << x << "," << y;
}

TEST_F(Painter, AChangedCellIsDrawnAndSentAloneAndAnExposureSendsTheWhole) {
  show();
  window_->sends.clear();
  const int height = platform::adapter().cell_height_px();
  platform::adapter().text[(2 * platform::kColumns + 3) * 2 + 1] = 0x47;  // cell (3, 2) on red
  show();
  const PixelRect cell{60 + 3 * 16, 50 + 2 * height * 2, 16, height * 2};
  ASSERT_FALSE(window_->sends.empty());
  EXPECT_EQ(window_->sends.front(), std::vector<PixelRect>({cell}));
  EXPECT_EQ(window_->at(cell.x_px, cell.y_px), platform::vga::kPalette[4]);
  EXPECT_EQ(window_->at(cell.x_px + 15, cell.y_px + cell.height_px - 1), platform::vga::kPalette[4]);
  EXPECT_EQ(window_->at(cell.x_px + 16, cell.y_px), platform::vga::kPalette[1]);

  window_->sends.clear();
  window_->expose();
  platform::adapter().text[1] = 0x27;
  show();
  ASSERT_FALSE(window_->sends.empty());
  EXPECT_EQ(window_->sends.front(), whole());
}

TEST_F(Painter, TheWindowFollowsThePictureAtItsScaleFromTheSameTopLeft) {
  show();
  platform::set_true_aspect(true);
  show();
  // 2x of 640 x 480 from the top-left of the 1400 x 900 window at (100, 50).
  ASSERT_EQ(window_->moves.size(), 1u);
  const platform::WindowRect to = window_->moves.front();
  EXPECT_EQ(to.width, 1280);
  EXPECT_EQ(to.height, 960);
  EXPECT_EQ(to.x, 100);
  EXPECT_EQ(to.y, 50);
  // Drawn whole anew, stretched: in the 1400 x 900 surface the 4:3 picture at its fit.
  EXPECT_EQ(window_->sends.back(), whole());
  platform::set_true_aspect(false);
}

// With a frame of 1 pixel on each side and 21 above in the usable area, the room is 1598 x 975
// at (1, 21): the 1280 x 960 window from the old top-left, (100, 50), would run 14 pixels past
// the room's bottom, and goes up by those only. In a room of 1200 x 900 the window takes the 4:3
// fit, the whole room, and so its place. Either way, when the picture's size is back, the window
// goes back towards (100, 50), where the user had it, as far as its size lets it stay inside.
TEST_F(Painter, TheWindowFollowingThePictureMovesAsLittleAsKeepsItInTheRoom) {
  struct Case {
    platform::WindowRect room;
    int x, y;
  };
  for (const Case& c : {Case{{1, 21, 1598, 975}, 100, 36}, Case{{1, 21, 1200, 900}, 1, 21}}) {
    SCOPED_TRACE(c.room.width);
    window_->room = c.room;
    show();
    window_->moves.clear();
    platform::set_true_aspect(true);
    show();
    ASSERT_EQ(window_->moves.size(), 1u);
    EXPECT_EQ(window_->moves.front().x, c.x);
    EXPECT_EQ(window_->moves.front().y, c.y);
    platform::set_true_aspect(false);
    show();
    ASSERT_EQ(window_->moves.size(), 2u);
    const platform::WindowRect back = window_->moves.back();
    EXPECT_EQ(back.x, std::max(c.room.x, std::min(100, c.room.x + c.room.width - back.width)));
    EXPECT_EQ(back.y, std::max(c.room.y, std::min(50, c.room.y + c.room.height - back.height)));
  }
}

}  // namespace
