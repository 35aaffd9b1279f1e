// gpm's events as the terminal display's mouse reports.
#include <gtest/gtest.h>

#include "platform/displays/terminal/gpm_mouse.h"

namespace {

using platform::terminal::GpmButtons;
using platform::terminal::GpmReport;
using platform::terminal::TermEvent;

// gpm's types and buttons as gpm.h has them.
constexpr int kMove = 1, kDrag = 2, kDown = 4, kUp = 8, kSingle = 16;
constexpr int kLeft = 4, kMiddle = 2, kRight = 1;

TEST(GpmButtons, ClicksDragsAndTheWheelAsTheTerminalsReports) {
  struct Step {
    GpmReport event;
    uint16_t held;  // bit 0 left, 1 right, 2 middle
    int wheel;      // toward the user
  } steps[] = {
      {{kMove, 0, 10, 5, 0}, 0, 0},
      {{kDown | kSingle, kLeft, 10, 5, 0}, 1, 0},
      {{kDrag | kSingle, kLeft, 11, 6, 0}, 1, 0},
      {{kDown | kSingle, kLeft | kRight, 11, 6, 0}, 3, 0},  // the right button joins
      {{kUp | kSingle, kRight, 11, 6, 0}, 1, 0},            // gpm names the button let go
      {{kDrag, kLeft, 12, 7, 0}, 1, 0},
      {{kUp | kSingle, kLeft, 12, 7, 0}, 0, 0},
      {{kDown | kSingle, kMiddle, 12, 7, 0}, 4, 0},
      {{kUp | kSingle, kMiddle, 12, 7, 0}, 0, 0},
      {{kMove, 0, 3, 40, 1}, 0, -1},  // a step away from the user
      {{kMove, 0, 3, 40, -1}, 0, 1},  // and toward the user
  };
  GpmButtons buttons;
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "type " << step.event.type << " buttons " << step.event.buttons);
    const TermEvent report = buttons.report(step.event);
    EXPECT_EQ(report.kind, TermEvent::Kind::mouse);
    EXPECT_EQ(report.col, step.event.x);
    EXPECT_EQ(report.row, step.event.y);
    EXPECT_EQ(report.buttons, step.held);
    EXPECT_EQ(report.wheel, step.wheel);
  }
}

// A move with no button held after a release gpm never sent clears what was held.
TEST(GpmButtons, AMoveMeansNoButtonHeld) {
  GpmButtons buttons;
  buttons.report({kDown | kSingle, kLeft, 1, 1, 0});
  EXPECT_EQ(buttons.report({kMove, 0, 2, 1, 0}).buttons, 0);
}

// gpm's pointer on a 128 x 96 console, the editor's screen 80 x 50 of it: the reports stay on
// the screen, and back from past an edge the pointer moves at once, not after the cells beyond.
TEST(GpmButtons, ThePointerStaysOnTheScreen) {
  struct Step {
    int x, y;      // gpm's cell
    int col, row;  // the one reported
  } steps[] = {
      {40, 25, 40, 25},  {80, 50, 80, 50},  {81, 51, 80, 50},  {128, 96, 80, 50},
      {125, 96, 77, 50}, {125, 90, 77, 44}, {128, 96, 80, 50}, {1, 1, 1, 1},
      {10, 5, 10, 5},    {120, 60, 80, 50}, {100, 40, 60, 30},
  };
  GpmButtons buttons;
  buttons.confine(80, 50);
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "gpm at " << step.x << ", " << step.y);
    const TermEvent report = buttons.report({kMove, 0, step.x, step.y, 0});
    EXPECT_EQ(report.col, step.col);
    EXPECT_EQ(report.row, step.row);
  }
  // A smaller screen from now on (a view of fewer rows): the pointer comes within it.
  buttons.confine(80, 23);
  EXPECT_EQ(buttons.report({kMove, 0, 100, 40, 0}).row, 23);
}

}  // namespace
