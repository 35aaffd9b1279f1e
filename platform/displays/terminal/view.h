// How the adapter's text rows fit a terminal of any size. With room for all of them the screen
// is shown whole, as it is. With the 80 columns but fewer lines than rows (the 80 x 50 screen
// on an 80 x 24 terminal, a console of 25 or 48 lines), a view shows a window of the screen's
// rows that scrolls to keep the pointer (or the text cursor, while a field is typed into) in
// sight, with a hint on the terminal's last line when it has a line to spare. A terminal with
// fewer columns, or too few lines for a useful view, shows a notice asking to enlarge it.
// Pure, so that the terminal display only has to draw what it says.
#pragma once

#include <string>
#include <vector>

namespace platform::terminal {

// The least terminal a view needs: the screen's 80 columns and 10 of its rows.
constexpr int kViewColumns = 80;
constexpr int kViewLeastRows = 10;

struct View {
  enum class Fit { whole, scrolled, enlarge };
  Fit fit = Fit::whole;
  int shown = 0;      // the screen's rows the terminal shows
  bool hint = false;  // the terminal's line below them holds the hint
  int top = 0;        // the first row shown, 0-based
  bool operator==(const View&) const = default;
};

// The view of a screen of `rows` text rows in a terminal of `cols` x `lines`, its first row
// `top` as far as the rows shown still end within the screen (0 when it is shown whole).
View fit_view(int rows, int cols, int lines, int top);

// The first row to show so that row `row` (0-based) of a screen of `rows` rows is in sight:
// the view's own while it is, else moved by as little as brings it in.
int follow(const View& view, int row, int rows);

// The screen's row (1-based) under the terminal's line `line` (1-based): the hint's line and
// any below count as the last row shown.
int screen_row(const View& view, int line);

// The hint below a view of a screen of `rows` rows, cut to `cols` columns.
std::string view_hint(const View& view, int rows, int cols);

// The notice to enlarge a terminal of `cols` x `lines`, its words wrapped into lines of at
// most `cols` columns.
std::vector<std::string> enlarge_notice(int cols, int lines);

}  // namespace platform::terminal
