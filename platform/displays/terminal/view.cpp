/*
 * Decides which text rows a terminal shows and converts between rows and lines by arithmetic on a
 * View, which fit_view builds and the functions taking one only read. Scrolling rows are counted
 * by an index that leaves pinned rows out; view.top is such an index, and row_at and line_of
 * convert in opposite directions. follow returns a new top without storing it, so it takes effect
 * through a View built with it.
 */
#include "platform/displays/terminal/view.h"

#include <algorithm>
#include <sstream>

namespace platform::terminal {

namespace {

// The words of `text` in lines of at most `cols` columns; a word longer than that is cut.
void wrap(const std::string& text, int cols, std::vector<std::string>& out) {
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
    // Only a word wider than the line gets here; its tail stays in line, where the next word may
    // join it.
    while (line.size() > width) {
      out.push_back(line.substr(0, width));
      line.erase(0, width);
    }
  }
  if (!line.empty()) out.push_back(line);
}

}  // namespace

namespace {

int pinned(const View& view) { return view.head + (view.foot >= 0 ? 1 : 0); }

// The place among the rows that scroll of row `row`, which is not pinned.
int scrolling_index(const View& view, int row) {
  return row - view.head - (view.foot >= 0 && row > view.foot ? 1 : 0);
}

}  // namespace

View fit_view(int rows, int cols, int lines, int top, bool centred) {
  View view;
  if (centred && cols > kViewColumns) view.left = (cols - kViewColumns) / 2;
  if (cols >= kViewColumns && lines >= rows) {
    view.shown = rows;
    return view;
  }
  if (cols < kViewColumns || lines < kViewLeastRows) {
    view = View{};
    view.fit = View::Fit::enlarge;
    return view;
  }
  view.fit = View::Fit::scrolled;
  view.hint = lines > kViewLeastRows;
  view.shown = view.hint ? lines - 1 : lines;
  if (rows == kPinnedScreenRows) {
    view.head = kPinnedHead;
    view.foot = kPinnedFoot - 1;
  }
  // The pinned rows cancel out, so the bound is rows - shown, above 0 as lines < rows here: 50
  // rows on 24 lines give 27.
  view.top = std::clamp(top, 0, rows - pinned(view) - window(view));
  return view;
}

int window(const View& view) { return view.shown - pinned(view); }

int follow(const View& view, int row, int rows) {
  const int last = std::max(rows - pinned(view) - window(view), 0);
  if (row < view.head || row == view.foot) return std::clamp(view.top, 0, last);
  const int index = scrolling_index(view, row);
  int top = view.top;
  if (index < top) top = index;
  // With a window of 20 and top 0, index 20 moves top to 1 and the row becomes the window's last.
  if (index >= top + window(view)) top = index - window(view) + 1;
  return std::clamp(top, 0, last);
}

int row_at(const View& view, int line) {
  if (line < view.head) return line;
  if (view.foot >= 0 && line == view.shown - 1) return view.foot;
  const int index = view.top + line - view.head;
  // Steps over the pinned foot: with head 2 and foot 45, index 42 is row 44 and index 43 is row
  // 46.
  return view.head + index + (view.foot >= 0 && view.head + index >= view.foot ? 1 : 0);
}

int line_of(const View& view, int row) {
  if (row < view.head) return row;
  if (row == view.foot) return view.shown - 1;
  const int line = view.head + scrolling_index(view, row) - view.top;
  return line >= view.head && line < view.head + window(view) ? line : -1;
}

int screen_row(const View& view, int line) { return row_at(view, std::clamp(line, 1, view.shown) - 1) + 1; }

std::string view_hint(const View& view, int rows, int cols) {
  // Names the window's ends, not the pinned rows: 50 rows on 24 lines at top 27 read 30 to 50.
  const int first = row_at(view, view.head) + 1, last = row_at(view, view.head + window(view) - 1) + 1;
  std::string hint = "Rows " + std::to_string(first) + " to " + std::to_string(last) + " of " +
                     std::to_string(rows) + "; the view follows the pointer (the arrow keys move it)";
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
