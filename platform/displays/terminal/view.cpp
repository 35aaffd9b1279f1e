/*
 * Works out, from the numbers passed in alone, which rows of a screen a terminal shows, and words
 * the text that goes with them. fit_view() settles the fit and the window of rows; follow() turns
 * a row that must be seen into a top that can be given to fit_view() for the next view.
 * screen_row() maps back from the terminal's lines to the screen's.
 */
#include "platform/displays/terminal/view.h"

#include <algorithm>
#include <sstream>

namespace platform::terminal {

namespace {

// The words of `text` in lines of at most `cols` columns; a word longer than that is cut.
void wrap(const std::string& text, int cols, std::vector<std::string>& out) {
  // At least 1, as the cutting loop below would erase nothing and never end at a width of 0.
  const std::size_t width = static_cast<std::size_t>(std::max(cols, 1));
  std::istringstream words(text);
  std::string line, word;
  while (words >> word) {
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    while (line.size() > width) {
      out.push_back(line.substr(0, width));
      line.erase(0, width);
    }
  }
  if (!line.empty()) out.push_back(line);
}

}  // namespace

View fit_view(int rows, int cols, int lines, int top) {
  View view;
  if (cols >= kViewColumns && lines >= rows) {
    view.shown = rows;
    return view;
  }
  if (cols < kViewColumns || lines < kViewLeastRows) {
    view.fit = View::Fit::enlarge;
    return view;
  }
  view.fit = View::Fit::scrolled;
  // A 50-row screen on 24 lines shows 23 rows and the hint, with top from 0 to 27; at exactly 10
  // lines all 10 go to rows.
  view.hint = lines > kViewLeastRows;
  view.shown = view.hint ? lines - 1 : lines;
  view.top = std::clamp(top, 0, rows - view.shown);
  return view;
}

int follow(const View& view, int row, int rows) {
  int top = view.top;
  if (row < top) top = row;
  // With top 0 and 23 rows shown, row 30 gives top 8, so it becomes the last row in sight.
  if (row >= top + view.shown) top = row - view.shown + 1;
  return std::clamp(top, 0, std::max(rows - view.shown, 0));
}

int screen_row(const View& view, int line) { return view.top + std::clamp(line, 1, view.shown); }

std::string view_hint(const View& view, int rows, int cols) {
  std::string hint = "Rows " + std::to_string(view.top + 1) + " to " + std::to_string(view.top + view.shown) +
                     " of " + std::to_string(rows) +
                     "; the view follows the pointer (the arrow keys move it)";
  if (hint.size() > static_cast<std::size_t>(cols)) hint.resize(static_cast<std::size_t>(std::max(cols, 0)));
  return hint;
}

std::vector<std::string> enlarge_notice(int cols, int lines) {
  std::vector<std::string> notice;
  wrap("Please enlarge the terminal to " + std::to_string(kViewColumns) + " x " +
           std::to_string(kViewLeastRows) + " (it is " + std::to_string(cols) + " x " +
           std::to_string(lines) + ").",
       cols, notice);
  wrap("q or Esc quits; unsaved changes are kept in a rescue file.", cols, notice);
  return notice;
}

}  // namespace platform::terminal
