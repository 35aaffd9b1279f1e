// An edit on the grid shows on a live display before the hit test's pause sleeps, as the
// next page will draw it, while the pages themselves (what a headless dump sees) stay as
// they were: the change reaches the page after the frame that made it.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "editor/editor.h"
#include "font/font.h"
#include "platform/displays/live_display.h"
#include "platform/platform.h"
#include "support/cells.h"

namespace {

using Cell = std::pair<uint8_t, uint8_t>;  // character, attribute

Cell cell_of(const uint8_t* text, int col, int row) {
  testing_support::Cells cells{text};
  return {cells.character(col, row), cells.attribute(col, row)};
}

// A live display with no host: the test hands input over itself. It keeps what each refresh
// showed of the watched cells, and what was shown when each sleep began.
class WatchingDisplay : public platform::LiveDisplay {
 public:
  WatchingDisplay() : LiveDisplay(platform::machine()) {}
  bool open(std::string&) override { return true; }
  void close() override {}

  std::vector<std::pair<int, int>> watched;        // cells (col, row)
  std::vector<std::vector<Cell>> shown_at_sleeps;  // the watched cells as each sleep began

  // The watched cells as the display shows them now.
  std::vector<Cell> look() {
    std::vector<Cell> cells;
    for (auto [col, row] : watched) cells.push_back(cell_of(shown().text, col, row));
    return cells;
  }

 protected:
  void take_input() override {}
  void refresh() override { last_ = look(); }
  void wait_for_input(std::optional<int> timeout_ms) override {
    shown_at_sleeps.push_back(last_);
    // A pause returns once its time has passed on the wall clock.
    if (timeout_ms) std::this_thread::sleep_for(std::chrono::milliseconds(*timeout_ms));
  }
  std::optional<int> ms_to_next_change() override { return std::nullopt; }

 private:
  std::vector<Cell> last_;
};

std::string characters(const std::vector<Cell>& cells) {
  std::string out;
  for (auto [character, attribute] : cells) out += static_cast<char>(character);
  return out;
}

class ShownAhead : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<WatchingDisplay>();
    display_ = owned.get();
    platform::install_display(std::move(owned));
    platform::input() = platform::Input{};
    static bool started = false;
    if (!started) {
      static char program[] = "mirtavon";
      char* argv[] = {program, nullptr};
      editor::startup(1, argv);
      started = true;
    }
    font::cleartable();
    editor::newhistory();
    host_cell(80, 50);
    editor::frame();
  }
  // The host pointer at the centre of cell (col, row), handed over as a display does.
  void host_cell(int col, int row) { platform::input().add_pointer(col * 8 - 4, row * 8 - 4); }
  std::vector<Cell> in_text_memory() {
    std::vector<Cell> cells;
    for (auto [col, row] : display_->watched) cells.push_back(cell_of(platform::adapter().text, col, row));
    return cells;
  }

  WatchingDisplay* display_ = nullptr;
};

TEST_F(ShownAhead, AGridEditShowsBeforeThePauseAsTheNextPageDrawsIt) {
  struct Case {
    const char* name;
    uint16_t button;
    std::vector<std::pair<int, int>> path;  // the cells the pointer goes through, pressed at the first
  };
  const Case cases[] = {
      {"a press of the left button", 1, {{13, 7}}},
      {"a right press on a set pixel", 2, {{11, 5}}},
      {"a stroke: the cells on its way and the one under the pointer", 1, {{12, 9}, {14, 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    font::state.table[font::state.letter][1][1] = 1;  // pixel (1, 1), cell (11, 5), set
    editor::frame();
    display_->watched.clear();
    for (int col = c.path.front().first; col <= c.path.back().first; ++col)
      display_->watched.push_back({col, c.path.front().second});
    const std::vector<Cell> before = in_text_memory();

    host_cell(c.path.front().first, c.path.front().second);
    platform::input().add_button(c.button, true);
    for (auto [col, row] : c.path) host_cell(col, row);
    display_->shown_at_sleeps.clear();
    editor::frame();
    // The page of the frame that made the edit was drawn before it: its pixels are as before
    // (the pointer moved onto them), while the display showed the change from the pause's
    // first sleep on.
    EXPECT_EQ(characters(in_text_memory()), characters(before));
    ASSERT_FALSE(display_->shown_at_sleeps.empty());
    const std::vector<Cell> ahead = display_->shown_at_sleeps.front();
    EXPECT_NE(characters(ahead), characters(before));
    EXPECT_EQ(display_->look(), ahead);  // kept over that page

    editor::frame();  // the next page draws the change itself, as it was shown
    EXPECT_EQ(in_text_memory(), ahead);
    EXPECT_EQ(display_->look(), ahead);
    platform::input().add_button(c.button, false);
    editor::frame();
  }
}

TEST_F(ShownAhead, ACellShownAheadGivesWayToThePageAfterTheNext) {
  display_->watched = {{11, 5}};
  platform::show_cell_ahead(11, 5, 'A', 0x4E);
  platform::present();  // composed before the change: the cell shown stays
  EXPECT_EQ(display_->look(), (std::vector<Cell>{{'A', 0x4E}}));
  platform::present();  // the page after it: text memory alone
  EXPECT_EQ(display_->look(), in_text_memory());
  EXPECT_NE(display_->look(), (std::vector<Cell>{{'A', 0x4E}}));
}

}  // namespace
