// How the screen's rows fit a terminal: whole, a view that follows a row, or the notice; the
// terminal's lines mapped to the screen's rows through a view; the hint and the notice's lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/displays/terminal/view.h"

namespace {

using namespace platform::terminal;
using Fit = View::Fit;

// Checks the arithmetic that fits a screen of 25 or 50 rows into a terminal. fit_view picks the
// fit, the rows shown and the top; follow gives the top that brings a row in, and screen_row,
// row_at and line_of translate between lines and rows through the view. The first tests build
// views by hand with nothing pinned, the later ones take them from fit_view with pinned rows. Mind
// the bases: screen_row, the hint and its rows count from 1, while top, follow, row_at and line_of
// count from 0.
TEST(TerminalView, FitOfATerminal) {
  struct Case {
    const char* name;
    int rows, cols, lines, top;
    // Just fit, shown, hint and top are filled in and compared; the pinned rows and the left
    // margin have their own tests below.
    View view;
  };
  // The hint takes one line, so 24 lines show 23 rows and top can be at most 50 - 23 = 27: a top
  // of 40 becomes 27. With 10 lines the hint gives way, all 10 show rows and the limit is 40.
  const Case cases[] = {
      {"80 x 50: whole", 50, 80, 50, 0, {Fit::whole, 50, false, 0}},
      {"larger: whole, from the top", 50, 132, 60, 7, {Fit::whole, 50, false, 0}},
      {"80 x 49: 48 rows and the hint", 50, 80, 49, 0, {Fit::scrolled, 48, true, 0}},
      {"80 x 24: 23 rows and the hint", 50, 80, 24, 5, {Fit::scrolled, 23, true, 5}},
      {"the top kept within the screen", 50, 80, 24, 40, {Fit::scrolled, 23, true, 27}},
      {"a negative top comes back to 0", 50, 80, 24, -3, {Fit::scrolled, 23, true, 0}},
      {"mode 3 in 80 x 24", 25, 80, 24, 9, {Fit::scrolled, 23, true, 2}},
      {"mode 3 in 80 x 25: whole", 25, 80, 25, 0, {Fit::whole, 25, false, 0}},
      {"11 lines: 10 rows and the hint", 50, 80, 11, 0, {Fit::scrolled, 10, true, 0}},
      {"10 lines: no spare line for the hint", 50, 100, 10, 45, {Fit::scrolled, 10, false, 40}},
      {"9 lines: the notice", 50, 80, 9, 0, {Fit::enlarge, 0, false, 0}},
      {"79 columns: the notice", 50, 79, 50, 0, {Fit::enlarge, 0, false, 0}},
      {"60 x 20: the notice", 50, 60, 20, 0, {Fit::enlarge, 0, false, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const View view = fit_view(c.rows, c.cols, c.lines, c.top);
    EXPECT_EQ(view.fit, c.view.fit);
    EXPECT_EQ(view.shown, c.view.shown);
    EXPECT_EQ(view.hint, c.view.hint);
    EXPECT_EQ(view.top, c.view.top);
  }
}

TEST(TerminalView, FollowsARowByAsLittleAsBringsItIn) {
  struct Case {
    const char* name;
    int top, shown, row, rows;
    int followed;
  };
  // A row below the view becomes its last: row 45 with 23 shown gives 45 - 22 = 23. Row 60 would
  // give 38 and is held to 50 - 23 = 27.
  const Case cases[] = {
      {"first row shown: stays", 10, 23, 10, 50, 10},
      {"last row shown: stays", 10, 23, 32, 50, 10},
      {"one below: one row on", 10, 23, 33, 50, 11},
      {"far below: that row last", 0, 23, 45, 50, 23},
      {"the screen's last row", 0, 23, 49, 50, 27},
      {"one above: that row first", 10, 23, 9, 50, 9},
      {"the screen's first row", 27, 23, 0, 50, 0},
      {"a row past the screen stays within it", 0, 23, 60, 50, 27},
      {"shown whole: never moves", 0, 50, 49, 50, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    View view{Fit::scrolled, c.shown, true, c.top};
    EXPECT_EQ(follow(view, c.row, c.rows), c.followed);
  }
}

TEST(TerminalView, LinesMapToTheRowsShown) {
  struct Case {
    const char* name;
    int top, shown, line;
    int row;
  };
  const Case cases[] = {
      {"top line, view at the top", 0, 23, 1, 1},
      {"top line, view scrolled", 27, 23, 1, 28},
      {"last line shown", 27, 23, 23, 50},
      {"a middle line", 5, 48, 20, 25},
      {"the hint's line: the last row shown", 5, 23, 24, 28},
      {"below the hint: the last row shown", 5, 23, 30, 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(screen_row(View{Fit::scrolled, c.shown, true, c.top}, c.line), c.row);
  }
}

TEST(TerminalView, HintNamesTheRowsShown) {
  EXPECT_EQ(view_hint(View{Fit::scrolled, 23, true, 0}, 50, 80),
            "Rows 1 to 23 of 50; the view follows the pointer (the arrow keys move it)");
  EXPECT_EQ(view_hint(View{Fit::scrolled, 48, true, 2}, 50, 80).substr(0, 19), "Rows 3 to 50 of 50;");
  // The hint is cut at the terminal's width, here 30 characters, even in the middle of a word.
  EXPECT_EQ(view_hint(View{Fit::scrolled, 23, true, 0}, 50, 30), "Rows 1 to 23 of 50; the view f");
}

TEST(TerminalView, NoticeWrapsIntoTheTerminal) {
  const std::vector<std::string> wide = enlarge_notice(79, 50);
  ASSERT_EQ(wide.size(), 2u);
  EXPECT_EQ(wide[0], "Please enlarge the terminal to 80 x 10 (it is 79 x 50).");
  EXPECT_EQ(wide[1], "q or Esc quits; unsaved changes are kept in a rescue file.");

  const std::vector<std::string> narrow = enlarge_notice(20, 9);
  std::string words;
  for (const std::string& line : narrow) {
    EXPECT_LE(line.size(), 20u) << line;
    EXPECT_NE(line.front(), ' ') << line;
    // Joining the lines with single spaces gives back the full text only if wrapping lost,
    // repeated or reordered no word.
    words += (words.empty() ? "" : " ") + line;
  }
  EXPECT_EQ(words,
            "Please enlarge the terminal to 80 x 10 (it is 20 x 9). q or Esc quits; unsaved changes are "
            "kept in a rescue file.");

  // A word longer than the terminal is wide is cut, never dropped.
  const std::vector<std::string> tiny = enlarge_notice(4, 3);
  for (const std::string& line : tiny) EXPECT_LE(line.size(), 4u) << line;
  EXPECT_EQ(tiny[0], "Plea");
  // The rest of a cut word stands alone: "enlarge" starts on a new line instead of filling up this
  // one.
  EXPECT_EQ(tiny[1], "se");
}

}  // namespace

namespace {

using namespace platform::terminal;
using Fit = View::Fit;

// The 80 x 50 screen in 80 x 24: rows 1 and 2 above, row 46 below, 20 rows that scroll between.
TEST(TerminalView, TheReadoutTheStatusLineAndTheMenuBarStayPinned) {
  const View view = fit_view(50, 80, 24, 0);
  EXPECT_EQ(view.head, 2);
  EXPECT_EQ(view.foot, 45);
  // 23 rows shown, less the two pinned above and the one below, leave 20 to scroll.
  EXPECT_EQ(window(view), 20);
  EXPECT_EQ(fit_view(25, 80, 24, 0).head, 0) << "mode 3 has no menu bar to pin";
  EXPECT_EQ(fit_view(25, 80, 24, 0).foot, -1);
  EXPECT_EQ(fit_view(50, 80, 50, 0).head, 0) << "shown whole, nothing is pinned";
  EXPECT_EQ(fit_view(50, 80, 10, 99).top, 40) << "10 lines: 7 rows scroll, the last 47 - 7";

  struct Case {
    const char* name;
    int top, line;  // 0-based
    int row;        // 0-based, -1 where no line shows it
  };
  const Case lines[] = {
      {"the readout", 9, 0, 0},
      {"the status line", 9, 1, 1},
      {"the window's first line, at the top", 0, 2, 2},
      {"the window's first line, scrolled", 9, 2, 11},
      {"the window's last line", 9, 21, 30},
      {"the menu bar on the last line", 9, 22, 45},
      {"the window past the menu bar's row skips it", 27, 21, 49},
      {"the row above the menu bar's", 27, 17, 44},
      {"the row below the menu bar's", 27, 18, 46},
  };
  for (const Case& c : lines) {
    SCOPED_TRACE(c.name);
    View v = view;
    v.top = c.top;
    EXPECT_EQ(row_at(v, c.line), c.row);
    // line_of has to undo row_at, also across the skipped row, or a row would be looked for on the
    // wrong line.
    EXPECT_EQ(line_of(v, c.row), c.line);
  }
  View v = view;
  v.top = 9;
  EXPECT_EQ(line_of(v, 10), -1) << "a row above the window";
  EXPECT_EQ(line_of(v, 31), -1) << "a row below the window";
  EXPECT_EQ(screen_row(v, 23), 46) << "the menu bar's line";
  EXPECT_EQ(screen_row(v, 24), 46) << "the hint's line counts as the last row shown";
}

TEST(TerminalView, APinnedViewFollowsTheRowsThatScroll) {
  const View view = fit_view(50, 80, 24, 9);  // rows 12..31 in the window
  struct Case {
    const char* name;
    int row;  // 0-based
    int top;
  };
  const Case cases[] = {
      {"the status line: pinned, stays", 1, 9},
      {"the menu bar's row: pinned, stays", 45, 9},
      {"in the window: stays", 20, 9},
      {"one below the window: one on", 31, 10},
      {"the row below the menu bar's: the window's last", 46, 24},
      {"the screen's last row", 49, 27},
      {"row 3: the window's first", 2, 0},
      {"one above the window", 10, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(follow(view, c.row, 50), c.top);
  }
  View last = view;
  last.top = 27;
  EXPECT_EQ(view_hint(view, 50, 80).substr(0, 20), "Rows 12 to 31 of 50;");
  // The hint names the window's rows, not the pinned ones above it: with top 27 the window starts
  // at 27 + 2 = 29, which is row 30 counted from 1.
  EXPECT_EQ(view_hint(last, 50, 80).substr(0, 20), "Rows 30 to 50 of 50;");
}

// A terminal wider than 80 columns shows the screen in its middle 80, whole or in a view.
TEST(TerminalView, AWiderTerminalCentresTheScreen) {
  struct Case {
    int cols, lines;
    bool centred;
    // Half the columns beyond 80, rounded down: 132 gives 26, 83 gives 1 and 81 gives 0. It stays
    // 0 when centring is off or the terminal is too narrow.
    int left;
  } cases[] = {
      {80, 50, true, 0}, {132, 43, true, 26}, {132, 60, true, 26}, {81, 50, true, 0},
      {83, 24, true, 1}, {132, 43, false, 0}, {60, 20, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cols << " x " << c.lines << (c.centred ? " centred" : ""));
    EXPECT_EQ(fit_view(50, c.cols, c.lines, 0, c.centred).left, c.left);
  }
}

}  // namespace
