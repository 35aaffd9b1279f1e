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

}  // namespace
