// The table of displays and the one loop that tries its rows: which rows the environment asks
// for, in what order, which one ends up open, and what is said where none opens. The rows are
// the program's own (their names, order and usable-here checks), each made as a test display
// that opens or not as the case says.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/displays/display.h"
#include "platform/displays/table.h"

namespace {

using platform::DisplayEnv;
using platform::DisplayRow;

std::set<std::string> opening;   // the rows whose display opens
std::vector<std::string> tried;  // the rows whose display was asked to open, in order

class TestDisplay : public platform::Display {
 public:
  explicit TestDisplay(std::string name) : name_(std::move(name)) {}
  bool open(std::string& why) override {
    tried.push_back(name_);
    why = name_ + " cannot open";
    return opening.count(name_) > 0;
  }
  void close() override {}
  void on_poll() override {}
  void on_present() override {}
  void on_pause(int) override {}
  void on_wait_key() override {}
  uint64_t now_ms() override { return 0; }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

// The program's table with each row made as a test display of the row's name.
std::vector<DisplayRow> test_rows;
template <std::size_t N>
std::unique_ptr<platform::Display> make_test(const platform::Machine&) {
  return std::make_unique<TestDisplay>(test_rows[N].name);
}

std::vector<DisplayRow> program_rows_made_as_tests() {
  std::span<const DisplayRow> rows = platform::display_rows();
  EXPECT_EQ(rows.size(), 4u);
  std::vector<DisplayRow> copy(rows.begin(), rows.end());
  std::unique_ptr<platform::Display> (*makers[])(const platform::Machine&) = {make_test<0>, make_test<1>,
                                                                              make_test<2>, make_test<3>};
  for (std::size_t n = 0; n < copy.size() && n < 4; ++n) copy[n].make = makers[n];
  return copy;
}

struct Case {
  const char* what;
  DisplayEnv env;
  std::set<std::string> open;  // the rows that open here
  std::vector<std::string> tried;
  std::string opened;  // "" where none opens
  std::string why;     // what is said where none opens
};

DisplayEnv env(std::string display, std::string window, bool x11, bool window_system, bool terminals) {
  return {std::move(display), std::move(window), x11, window_system, terminals};
}

const std::set<std::string> kAll = {"xcb", "sdl", "terminal", "headless"};
const std::set<std::string> kNoWindow = {"terminal", "headless"};

TEST(DisplayTable, TriesTheRowsTheEnvironmentAsksForInOrderUntilOneOpens) {
  test_rows = program_rows_made_as_tests();
  const Case cases[] = {
      {"X11: the xcb window", env("", "", true, true, true), kAll, {"xcb"}, "xcb", ""},
      {"X11, the xcb window cannot open",
       env("", "", true, true, true),
       {"sdl", "terminal"},
       {"xcb", "sdl"},
       "sdl",
       ""},
      {"X11, no window opens, on a terminal",
       env("", "", true, true, true),
       kNoWindow,
       {"xcb", "sdl", "terminal"},
       "terminal",
       ""},
      {"X11, no window opens, no terminal",
       env("", "", true, true, false),
       {},
       {"xcb", "sdl"},
       "",
       "sdl cannot open"},
      {"Wayland: the SDL2 window", env("", "", false, true, true), kAll, {"sdl"}, "sdl", ""},
      {"no window system, on a terminal: the terminal alone",
       env("", "", false, false, true),
       {"sdl"},
       {"terminal"},
       "",
       "terminal cannot open"},
      {"no window system, no terminal: the SDL2 window's reason",
       env("", "", false, false, false),
       {},
       {"sdl"},
       "",
       "sdl cannot open"},
      {"MIRTAVON_DISPLAY=sdl on X11", env("sdl", "", true, true, true), kAll, {"xcb"}, "xcb", ""},
      {"MIRTAVON_DISPLAY=sdl: a window, never the terminal",
       env("sdl", "", true, true, true),
       kNoWindow,
       {"xcb", "sdl"},
       "",
       "sdl cannot open"},
      {"MIRTAVON_DISPLAY=sdl without a window system",
       env("sdl", "", false, false, true),
       kAll,
       {"sdl"},
       "sdl",
       ""},
      {"MIRTAVON_WINDOW=xcb without X11",
       env("", "xcb", false, true, true),
       kNoWindow,
       {"xcb", "terminal"},
       "terminal",
       ""},
      {"MIRTAVON_WINDOW=sdl on X11", env("sdl", "sdl", true, true, true), kAll, {"sdl"}, "sdl", ""},
      {"MIRTAVON_WINDOW on a terminal without a window system",
       env("", "xcb", false, false, true),
       kAll,
       {"terminal"},
       "terminal",
       ""},
      {"MIRTAVON_DISPLAY=terminal, not on a terminal",
       env("terminal", "", true, true, false),
       kAll,
       {"terminal"},
       "terminal",
       ""},
      {"MIRTAVON_DISPLAY=headless",
       env("headless", "", true, true, true),
       kAll,
       {"headless"},
       "headless",
       ""},
      {"an unknown MIRTAVON_WINDOW, a window asked for",
       env("sdl", "gtk", true, true, true),
       kAll,
       {},
       "",
       "unknown window \"gtk\" (xcb or sdl)"},
      {"an unknown MIRTAVON_WINDOW, on a terminal",
       env("", "gtk", true, true, true),
       kAll,
       {"terminal"},
       "terminal",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    opening = c.open;
    tried.clear();
    std::string why;
    std::vector<const DisplayRow*> asked = platform::rows_asked(test_rows, c.env, why);
    std::unique_ptr<platform::Display> display =
        platform::open_first(asked, platform::machine(), nullptr, why);
    EXPECT_EQ(tried, c.tried);
    if (c.opened.empty()) {
      EXPECT_EQ(display, nullptr);
      EXPECT_EQ(why, c.why);
    } else {
      ASSERT_NE(display, nullptr);
      EXPECT_EQ(static_cast<TestDisplay&>(*display).name(), c.opened);
    }
  }
}

// The first row's display, made before the choice (to hear of a mode set), is the one opened
// first: not made a second time; the rows after it are made as they come.
TEST(DisplayTable, TheFirstRowMadeAheadIsOpenedAsItIs) {
  test_rows = program_rows_made_as_tests();
  std::string why;
  std::vector<const DisplayRow*> asked = platform::rows_asked(test_rows, env("", "", true, true, true), why);
  ASSERT_EQ(asked.size(), 3u);
  opening = {"terminal"};
  tried.clear();
  auto ahead = std::make_unique<TestDisplay>("made ahead");
  std::unique_ptr<platform::Display> display =
      platform::open_first(asked, platform::machine(), std::move(ahead), why);
  EXPECT_EQ(tried, (std::vector<std::string>{"made ahead", "sdl", "terminal"}));
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(static_cast<TestDisplay&>(*display).name(), "terminal");
}

TEST(DisplayTable, MirtavonDisplayTakesTheNamesItTookBefore) {
  std::span<const DisplayRow> rows = platform::display_rows();
  EXPECT_EQ(platform::display_names(rows), "sdl, terminal or headless");
  for (const char* known : {"", "sdl", "terminal", "headless"})
    EXPECT_TRUE(platform::display_known(rows, known)) << known;
  for (const char* unknown : {"xcb", "window", "Terminal", "sdl2"})
    EXPECT_FALSE(platform::display_known(rows, unknown)) << unknown;
}

}  // namespace
