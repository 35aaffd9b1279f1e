// How the adapter's text rows fit a terminal of any size. With room for all of them the screen
// is shown whole, as it is. With the 80 columns but fewer lines than rows (the 80 x 50 screen
// on an 80 x 24 terminal, a console of 25 or 48 lines), a view shows a window of the screen's
// rows that scrolls to keep the pointer (or the text cursor, while a field is typed into) in
// sight, with a hint on the terminal's last line when it has a line to spare. In a view of the
// 80 x 50 screen its top rows (the pointer's readout and the status line) stay pinned above
// the window and the menu bar's row below it, so that they are always in sight; the window
// scrolls through the other rows, in their order. A terminal with fewer columns, or too few
// lines for a useful view, shows a notice asking to enlarge it. Pure, so that the terminal
// display only has to draw what it says.
#pragma once

#include <string>
#include <vector>

namespace platform::terminal {

// The least terminal a view needs: the screen's 80 columns and 10 of its rows.
constexpr int kViewColumns = 80;
constexpr int kViewLeastRows = 10;

// The rows of the 80 x 50 screen a view keeps pinned: rows 1 and 2 (the pointer's readout,
// the status line) above its window, row 46 (the menu bar's buttons) below.
constexpr int kPinnedScreenRows = 50;
constexpr int kPinnedHead = 2;
constexpr int kPinnedFoot = 46;

struct View {
  enum class Fit { whole, scrolled, enlarge };
  Fit fit = Fit::whole;
  int shown = 0;      // the screen's rows the terminal shows
  bool hint = false;  // the terminal's line below them holds the hint
  int top = 0;        // the first of the rows that scroll shown, 0-based among them
  int head = 0;       // the screen's first rows, pinned above the window
  int foot = -1;      // a row (0-based) pinned below the window, -1 for none
  int left = 0;       // the terminal's columns left of the screen's first
  bool operator==(const View&) const = default;
};

// The view of a screen of `rows` text rows in a terminal of `cols` x `lines`, its first row
// `top` as far as the rows shown still end within the screen (0 when it is shown whole). With
// `centred`, a terminal wider than the screen shows it in its middle columns.
View fit_view(int rows, int cols, int lines, int top, bool centred = false);

// The lines of a view that show rows which scroll: those not pinned.
int window(const View& view);

// The first row to show so that row `row` (0-based) of a screen of `rows` rows is in sight:
// the view's own while it is (a pinned row always is), else moved by as little as brings it in.
int follow(const View& view, int row, int rows);

// The screen's row (0-based) a view shows on the terminal's line `line` (0-based, below the
// pinned head, through the window, then the pinned foot).
int row_at(const View& view, int line);

// The terminal's line (0-based) that shows row `row` (0-based) of the screen, -1 where the
// view does not show it.
int line_of(const View& view, int row);

// The screen's row (1-based) under the terminal's line `line` (1-based): the hint's line and
// any below count as the last row shown.
int screen_row(const View& view, int line);

// The hint below a view of a screen of `rows` rows, cut to `cols` columns.
std::string view_hint(const View& view, int rows, int cols);

// The notice to enlarge a terminal of `cols` x `lines`, its words wrapped into lines of at
// most `cols` columns.
std::vector<std::string> enlarge_notice(int cols, int lines);

}  // namespace platform::terminal
