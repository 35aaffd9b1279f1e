// The cells of the screen written straight to the terminal in as few bytes as its
// capabilities allow: only the cells that differ from what the terminal shows, a cursor
// move only where a run of such cells starts, the colours only where they differ from the
// last ones written, and nothing reset between updates. ncurses goes back to its pair 0 at
// the end of every update (the attributes reset, the default colours, then the colours of
// pair 0), which alone costs more than a changed cell, and then sets the colours again at
// the next; the terminal display therefore draws its cells with this writer where colour
// pairs alone show them, and leaves the rest (the whole screen erased, the pages of blocks,
// the notice to enlarge, a terminal of 8 colours or none) to ncurses. Pure: the capabilities
// come as functions, so that what is written can be tested.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform::terminal {

// The colours of a terminal cell as the terminal's colour numbers; -1 where unknown.
struct Pen {
  int fg = -1, bg = -1;
  bool operator==(const Pen&) const = default;
};

// The sequences of the terminal (from terminfo): a move to (line, col), 0-based, a foreground
// and a background colour, and a character as the terminal takes it (UTF-8).
struct Capabilities {
  std::function<std::string(int line, int col)> move;
  std::function<std::string(int colour)> foreground, background;
  std::function<std::string(wchar_t character)> text;
};

class CellWriter {
 public:
  explicit CellWriter(Capabilities capabilities) : capabilities_(std::move(capabilities)) {}

  // A terminal of `lines` x `cols` whose cells, pen and cursor are all unknown.
  void reset(int lines, int cols);
  // Someone else drew the terminal: what it shows there is `character` in `pen`.
  void note(int line, int col, wchar_t character, Pen pen);
  // Someone else wrote to the terminal: the pen and the cursor are unknown.
  void forget_pen() {
    pen_ = Pen{};
    at_line_ = -1;
  }
  // Cell (line, col), 0-based, shows `character` in `pen`: written unless it does already.
  void put(int line, int col, wchar_t character, Pen pen);
  // The terminal's cursor to (line, col), unless it is there.
  void move_cursor(int line, int col);
  // The bytes written since the last take; true in `wrote()` until `written_by_others()`.
  std::string take() { return std::exchange(out_, {}); }
  bool wrote() const { return wrote_; }
  void drawn_by_others() { wrote_ = false; }

 private:
  struct Shown {
    wchar_t character = 0;
    Pen pen;
    bool known = false;
    bool operator==(const Shown&) const = default;
  };

  Capabilities capabilities_;
  int lines_ = 0, cols_ = 0;
  std::vector<Shown> shown_;        // what each terminal cell shows, line by line
  Pen pen_;                         // the colours the terminal writes in
  int at_line_ = -1, at_col_ = -1;  // the terminal's cursor, when known
  std::string out_;
  bool wrote_ = false;  // written since others last drew
};

}  // namespace platform::terminal
