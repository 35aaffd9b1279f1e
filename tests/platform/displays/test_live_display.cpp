// The hold after a click in the live displays: a press and its release that arrive together
// are both seen by the program, each by the first read of the mouse of a frame, wherever in
// the frame the press arrives, and the press by one frame only.
// Polls show the adapter at most once a millisecond, yet always before they sleep.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/displays/live_display.h"
#include "platform/input.h"
#include "platform/platform.h"

namespace {

// A live display with no host behind it: it opens, takes no input, shows nothing and sleeps
// not at all. Each display below replaces what its tests watch.
class HostlessDisplay : public platform::LiveDisplay {
 public:
  HostlessDisplay() : LiveDisplay(platform::machine()) {}
  bool open(std::string&) override { return true; }
  void close() override {}

 protected:
  void take_input() override {}
  void refresh() override {}
  void wait_for_input(std::optional<int>) override {}
  std::optional<int> ms_to_next_change() override { return std::nullopt; }
};

// A live display whose host input is a queue of button states, taken as a window's events are.
class QueuedDisplay : public HostlessDisplay {
 public:
  std::deque<uint16_t> buttons;  // the host's button states to come, in order

 protected:
  void take_input() override {
    while (!holding() && !buttons.empty()) {
      platform::input().add_buttons(buttons.front());
      buttons.pop_front();
    }
  }
};

class LiveHold : public ::testing::Test {
 protected:
  void SetUp() override {
    auto display = std::make_unique<QueuedDisplay>();
    host_ = display.get();
    platform::install_display(std::move(display));
    platform::input() = platform::Input{};
  }
  // A quick click: its press and release arrive together.
  void click() { host_->buttons = {1, 0}; }
  uint16_t read_buttons() { return platform::mouse_read().buttons; }

  QueuedDisplay* host_ = nullptr;
};

// Where in a frame the click arrives: the frame reads the mouse first, then polls for keys,
// reads the mouse again (as the height radios do), pauses (as a hit test does) and presents.
enum class Arrives { before_the_frame, in_the_key_poll, in_the_second_read, in_the_pause };

TEST_F(LiveHold, EachFramesFirstReadSeesThePressOnceAndThenTheRelease) {
  for (Arrives when : {Arrives::before_the_frame, Arrives::in_the_key_poll, Arrives::in_the_second_read,
                       Arrives::in_the_pause}) {
    SCOPED_TRACE(static_cast<int>(when));
    SetUp();
    platform::present();
    std::vector<uint16_t> first_reads;
    for (int frame = 0; frame < 4; ++frame) {
      if (frame == 0 && when == Arrives::before_the_frame) click();
      first_reads.push_back(read_buttons());
      if (frame == 0 && when == Arrives::in_the_key_poll) click();
      platform::key_waiting();
      if (frame == 0 && when == Arrives::in_the_second_read) click();
      read_buttons();
      if (frame == 0 && when == Arrives::in_the_pause) click();
      platform::pause_ms(1);
      platform::present();
    }
    std::vector<uint16_t> expected = when == Arrives::before_the_frame ? std::vector<uint16_t>{1, 0, 0, 0}
                                                                       : std::vector<uint16_t>{0, 1, 0, 0};
    EXPECT_EQ(first_reads, expected);
  }
}

TEST_F(LiveHold, ALoopThatNeverReadsTheMouseIsNotHeldUp) {
  // Two presents without a read of the mouse end the hold.
  click();
  platform::key_waiting();
  platform::present();
  EXPECT_EQ(platform::input().buttons, 1);
  platform::present();
  EXPECT_EQ(platform::input().buttons, 0);
}

}  // namespace

namespace {

// A live display that keeps what its last refresh showed, and what it showed when it slept.
class ShowingDisplay : public HostlessDisplay {
 public:
  uint8_t shown = 0;                     // the first character cell at the last refresh
  std::vector<uint8_t> shown_at_sleeps;  // `shown` at each sleep

 protected:
  void refresh() override { shown = platform::adapter().text[0]; }
  void wait_for_input(std::optional<int>) override { shown_at_sleeps.push_back(shown); }
};

TEST(LivePoll, ALoopThatDrawsAndPollsShowsTheDrawingBeforeItSleeps) {
  auto owned = std::make_unique<ShowingDisplay>();
  ShowingDisplay* display = owned.get();
  platform::install_display(std::move(owned));
  platform::input() = platform::Input{};
  platform::adapter().text[0] = 'a';
  platform::key_waiting();
  // Drawn between two polls that follow each other closely, then polled until it sleeps.
  platform::adapter().text[0] = 'b';
  for (int poll = 0; poll < 200 && display->shown_at_sleeps.empty(); ++poll) platform::key_waiting();
  ASSERT_FALSE(display->shown_at_sleeps.empty());
  EXPECT_EQ(display->shown_at_sleeps.front(), 'b');
}

}  // namespace

namespace {

// A live display whose host input is a queue of pointer moves, and which keeps the timeout of
// every sleep.
class MovingDisplay : public HostlessDisplay {
 public:
  std::deque<int> moves;                   // pointer x positions to come
  std::vector<std::optional<int>> sleeps;  // the timeout of each sleep, in order
  int streaming_refreshes = 0;             // refreshes during which input streamed in

 protected:
  void take_input() override {
    for (; !moves.empty(); moves.pop_front())
      platform::input().add_pointer(moves.front(), platform::input().y);
  }
  void refresh() override { streaming_refreshes += input_streaming(); }
  void wait_for_input(std::optional<int> timeout_ms) override { sleeps.push_back(timeout_ms); }
};

class LivePace : public ::testing::Test {
 protected:
  void SetUp() override {
    auto display = std::make_unique<MovingDisplay>();
    host_ = display.get();
    platform::install_display(std::move(display));
    platform::input() = platform::Input{};
    platform::adapter() = platform::Adapter{};
  }
  // A frame of the editing screen: it reads the mouse, polls the keys, shows the pointer's
  // column in its first cell and presents. `then` runs after the first read.
  template <typename Then>
  void frame(Then then) {
    const int x = platform::mouse_read().x;
    then();
    platform::key_waiting();
    platform::adapter().text[0] = static_cast<uint8_t>(x);
    platform::present();
  }
  void frame() {
    frame([] {});
  }
  // Frames until the display sleeps with no timeout, at most 8.
  void settle() {
    for (int n = 0; n < 8 && (host_->sleeps.empty() || host_->sleeps.back()); ++n) frame();
    ASSERT_FALSE(host_->sleeps.empty());
    ASSERT_EQ(host_->sleeps.back(), std::nullopt);
    host_->sleeps.clear();
  }

  MovingDisplay* host_ = nullptr;
};

TEST_F(LivePace, AFrameThatAnsweredADragWaitsForTheNextMoveBeforeItConfirms) {
  platform::input().buttons = 1;  // held throughout
  settle();
  for (int x : {10, 20, 30}) {
    host_->moves = {x};
    frame();
  }
  frame();  // no more input: the confirming frame, after which the display sleeps
  const std::vector<std::optional<int>> expected = {platform::kAwaitInputMs, platform::kAwaitInputMs,
                                                    platform::kAwaitInputMs, std::nullopt};
  EXPECT_EQ(host_->sleeps, expected);
  // The window may hold back what it draws at those three presents, and at no other refresh.
  EXPECT_EQ(host_->streaming_refreshes, 3);
}

TEST_F(LivePace, APointerMovingWithNoButtonIsShownAtEachMoveWithoutAWait) {
  settle();
  for (int x : {10, 20, 30}) {
    host_->moves = {x};
    frame();
  }
  frame();
  // No frame waits for the next move; the confirming frame settles.
  EXPECT_EQ(host_->sleeps, std::vector<std::optional<int>>{std::nullopt});
  EXPECT_EQ(host_->streaming_refreshes, 0);
}

TEST_F(LivePace, InputThatTheFrameMayNotHaveSeenIsAnsweredAtOnce) {
  settle();
  // A move that arrives after the frame's first read of the mouse: the next frame follows at once.
  frame([this] { host_->moves = {40}; });
  EXPECT_TRUE(host_->sleeps.empty());
  // A key that the frame reads after the mouse.
  host_->moves = {50};
  frame([] {
    platform::input().keys.push_char(13);
    platform::read_key();
  });
  EXPECT_TRUE(host_->sleeps.empty());
}

TEST_F(LivePace, ALoopThatDrawsSomethingNewInEveryFrameIsNotHeldUp) {
  platform::input().buttons = 1;  // a drag, the input after which a frame may wait
  settle();
  for (int n = 0; n < 6; ++n) {
    host_->moves = {60 + n};
    frame();
    // Something new without input, as an animation draws it.
    platform::adapter().text[4] = static_cast<uint8_t>(n + 1);
    platform::present();
  }
  // Only the first frame, which followed a quiet present, waited.
  EXPECT_EQ(host_->sleeps, std::vector<std::optional<int>>{platform::kAwaitInputMs});
}

}  // namespace
