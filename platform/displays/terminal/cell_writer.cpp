/*
 * Queues terminal sequences in out_ for the cells that changed, by comparing each put with a
 * record of the screen, the pen and the cursor. That record must match the terminal: after other
 * output, note corrects the cells and forget_pen drops the rest.
 */
#include "platform/displays/terminal/cell_writer.h"

#include <utility>

namespace platform::terminal {

void CellWriter::reset(int lines, int cols) {
  lines_ = lines;
  cols_ = cols;
  // Blank records have known false and equal no wanted cell, so the first put to each cell is
  // written.
  shown_.assign(static_cast<std::size_t>(lines) * static_cast<std::size_t>(cols), Shown{});
  forget_pen();
}

void CellWriter::note(int line, int col, wchar_t character, Pen pen) {
  if (line < 0 || line >= lines_ || col < 0 || col >= cols_) return;
  shown_[static_cast<std::size_t>(line * cols_ + col)] = Shown{character, pen, true};
}

void CellWriter::put(int line, int col, wchar_t character, Pen pen) {
  if (line < 0 || line >= lines_ || col < 0 || col >= cols_) return;
  Shown& shown = shown_[static_cast<std::size_t>(line * cols_ + col)];
  const Shown wanted{character, pen, true};
  if (shown == wanted) return;
  move_cursor(line, col);
  if (pen.fg != pen_.fg) out_ += capabilities_.foreground(pen.fg);
  if (pen.bg != pen_.bg) out_ += capabilities_.background(pen.bg);
  pen_ = pen;
  out_ += capabilities_.text(character);
  shown = wanted;
  wrote_ = true;
  // Past the last column the terminal's cursor waits to wrap: where it is, is not relied on.
  at_col_ = col + 1;
  // With 80 columns, writing column 79 makes the line unknown, which forces a move before the next
  // cell.
  if (at_col_ >= cols_) at_line_ = -1;
}

void CellWriter::move_cursor(int line, int col) {
  if (line == at_line_ && col == at_col_) return;
  out_ += capabilities_.move(line, col);
  at_line_ = line;
  at_col_ = col;
  wrote_ = true;
}

}  // namespace platform::terminal
