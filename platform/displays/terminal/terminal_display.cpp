// The terminal display: the adapter drawn with ncurses in the terminal the program runs in,
// the terminal's keys and mouse reports fed into the drivers, and the same pacing as the
// window.
//
// The screen stands at the top of the terminal, one terminal cell a text cell, in its middle
// 80 columns when it is wider (at its left on a Linux console). Only the
// cells whose character or attribute changed since the last draw are drawn again (and the
// blinking ones when the blink phase turns). A terminal with the 80 columns but too few lines
// for the mode shows a view of the screen's rows that follows the pointer (view.h); one with
// fewer columns or lines than a view needs shows a notice to enlarge it instead, where only
// Esc and q reach the program, and they end it. Input is read as raw
// bytes from standard input and turned into keys and mouse reports by the InputParser;
// ncurses only draws, and where colour pairs alone show the cells, the changed text cells are
// written straight instead (cell_writer.h). When the Pacer says the program has settled, a
// call sleeps in poll() on the terminal until input comes, the blink phase turns, a lone Esc
// is due or an end is asked for by a signal; with none of these to come it sleeps with no
// timeout.
//
// A font of the program's own in block 0 (the preview, the font view) goes into a Linux
// virtual console; any other terminal cannot show it with its characters, so until the next
// mode set the picture is drawn with block characters instead, in pages (blocks.h).
//
// On a Linux virtual console the display opens with the console's font chosen (the user's,
// or the editor's own when the console has fewer than 50 rows or its font lacks characters
// the display sends: console_font.h), and takes the mouse from gpm (gpm_mouse.h), as the
// console sends no mouse reports of its own.
//
// close() gives the terminal back as it was: mouse reporting off, then endwin(), which
// restores the terminal's modes and cursor and leaves the alternate screen, so that what was
// on the terminal before comes back; on a console the user's font and map then come back.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "platform/displays/live_display.h"
#include "platform/displays/renderer.h"
#include "platform/displays/terminal/blocks.h"
#include "platform/displays/terminal/cell_writer.h"
#include "platform/displays/terminal/cells.h"
#include "platform/displays/terminal/console_font.h"
#include "platform/displays/terminal/gpm_mouse.h"
#include "platform/displays/terminal/input_parser.h"
#include "platform/displays/terminal/terminfo.h"
#include "platform/displays/terminal/view.h"
#include "platform/platform.h"
#include "platform/vga.h"

#include <curses.h>

namespace platform {

namespace {

using terminal::Palette;

// Every motion and every button, reported with SGR coordinates.
constexpr char kMouseOn[] = "\033[?1000h\033[?1002h\033[?1003h\033[?1006h";
constexpr char kMouseOff[] = "\033[?1006l\033[?1003l\033[?1002l\033[?1000l";
// The xterm title: kept on the terminal's stack of titles before the program's first, set
// by OSC 2, and taken back from the stack at the end (a terminal without the stack ignores
// the two and keeps the program's title).
constexpr char kTitleSave[] = "\033[22;2t";
constexpr char kTitleRestore[] = "\033[23;2t";

// A resize of the terminal, noted by its signal; the pipe wakes a poll() that sleeps.
volatile sig_atomic_t resized = 0;
int wake_pipe[2] = {-1, -1};

void note_resize(int) {
  int saved = errno;
  resized = 1;
  if (wake_pipe[1] >= 0) (void)!write(wake_pipe[1], "r", 1);
  errno = saved;
}

void write_all(const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    ssize_t n = write(STDOUT_FILENO, text, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

bool capability(const char* name) {
  const char* value = tigetstr(name);
  return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

std::string utf8(wchar_t character) {
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  const std::size_t n = std::wcrtomb(bytes, character, &state);
  return n == static_cast<std::size_t>(-1) ? std::string("?") : std::string(bytes, n);
}

bool utf8_locale() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

// The colour numbers of a VGA colour: direct colour takes 0xRRGGBB itself, ncurses' own
// colours take 0..1000 for each of red, green and blue.
int direct_colour(int colour) { return static_cast<int>(vga::kPalette[colour] & 0xFFFFFF); }
int scaled(uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF) * 1000 / 255; }

class TerminalDisplay : public LiveDisplay {
 public:
  explicit TerminalDisplay(const Machine& machine)
      : LiveDisplay(machine), console_font_(terminal::make_console_kernel()) {}
  ~TerminalDisplay() override { close(); }

  bool open(std::string& why) override {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
      why = "standard input and output are not a terminal";
      return false;
    }
    // The code page 437 characters need a UTF-8 terminal; only the character type is set,
    // so that nothing else of the program depends on the host's locale.
    std::setlocale(LC_CTYPE, "");
    if (!utf8_locale()) std::setlocale(LC_CTYPE, "C.UTF-8");
    // Before ncurses asks for the terminal's size: the editor's font changes a console's rows.
    open_console();
    console_ = console_font_.console();
    screen_ = newterm(nullptr, stdout, stdin);
    if (!screen_) {
      close_console();
      const char* term = std::getenv("TERM");
      why = std::string("the terminal type \"") + (term ? term : "") + "\" is not known";
      return false;
    }
    set_term(screen_);
    if (!capability("cup")) {
      endwin();
      delscreen(screen_);
      screen_ = nullptr;
      close_console();
      const char* term = std::getenv("TERM");
      why = std::string("the terminal \"") + (term ? term : "") + "\" cannot move its cursor";
      return false;
    }
    raw();  // Ctrl+C, Ctrl+S and Ctrl+Z are keys, not signals or flow control
    noecho();
    nonl();  // Enter arrives as 13
    intrflush(stdscr, FALSE);
    typeahead(-1);  // draw whole frames even while input waits
    leaveok(stdscr, FALSE);
    curs_set(0);
    set_up_colours();

    if (wake_pipe[0] < 0 && pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe[0] = wake_pipe[1] = -1;
    struct sigaction on_resize {};
    on_resize.sa_handler = note_resize;
    sigemptyset(&on_resize.sa_mask);
    sigaction(SIGWINCH, &on_resize, &old_resize_);

    open_ = true;
    full_ = true;
    erase_ = true;
    wnoutrefresh(stdscr);
    doupdate();
    write_all(kMouseOn);
    return true;
  }

  void close() override {
    if (!open_) return;
    open_ = false;
    write_all(kMouseOff);
    if (titled_) write_all(kTitleRestore);
    titled_ = false;
    // ncurses takes the terminal to be in its normal colours, which the cells written
    // straight are not.
    if (writer_ && writer_->wrote()) {
      write_all(terminal::with_parameters("sgr0", 0).c_str());
      write_all(terminal::with_parameters("op", 0).c_str());
      clearok(curscr, TRUE);
    }
    // Without an alternate screen the editor's screen would stay behind the shell's prompt.
    if (!capability("rmcup")) {
      werase(stdscr);
      wnoutrefresh(stdscr);
      doupdate();
    }
    endwin();
    sigaction(SIGWINCH, &old_resize_, nullptr);
    close_console();
  }

  // Reset: the console's default font back ("/r").
  bool on_reset() override { return console_font_.reset(); }

  // The screen is drawn on standard output: what the program writes there meanwhile waits.
  bool shows_on_standard_output() const override { return true; }

  // A Linux console has no title, and would take the sequence for one of its own.
  void on_title(const std::string& title) override {
    if (!open_ || console_font_.console()) return;
    if (!titled_) write_all(kTitleSave);
    titled_ = true;
    const std::string sequence =
        "\033]2;" + platform::without_controls(title) + "\007";  // no control ends it early
    write_all(sequence.c_str());
  }

  void on_user_font() override {
    blocks_ = !console_font_.load(adapter(), adapter().font_height, user_font_chars());
    if (blocks_) pages_.start();
    blocks_due_ = true;
    full_ = true;
  }

  void on_mode_set() override {
    console_font_.mode_set(adapter());
    blocks_ = false;
    full_ = true;
    sought_.reset();
  }

  // Where the keys acted, kept in sight until the pointer next moves.
  void on_keep_in_sight(int col, int row) override {
    sought_ = Cell{col, row};
    sought_fresh_ = true;
  }

 private:
  // A cell of the screen, 1-based.
  struct Cell {
    int col = 0, row = 0;
    bool operator==(const Cell&) const = default;
  };

  // ---- the console ----

  // The console's font for the run, and the mouse through gpm.
  void open_console() {
    if (!console_font_.console()) return;
    struct winsize size {};
    int rows = ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_row : 0;
    console_font_.open(rows);
    gpm_.open();
    gpm_tried_ms_ = now_ms();
  }

  // gpm started after the program, or again after it went away, is connected to when it
  // comes: tried at most once a kGpmRetryMs while none is held, and only on a console.
  void reconnect_gpm() {
    if (!console_ || gpm_.fd() >= 0) return;
    const uint64_t now = now_ms();
    if (now - gpm_tried_ms_ < static_cast<uint64_t>(terminal::kGpmRetryMs)) return;
    gpm_tried_ms_ = now;
    gpm_.open();
  }

  // The time until the next try, while no gpm is held on a console.
  std::optional<int> ms_to_gpm_retry() {
    if (!console_ || gpm_.fd() >= 0) return std::nullopt;
    const uint64_t since = std::min<uint64_t>(now_ms() - gpm_tried_ms_, terminal::kGpmRetryMs);
    return terminal::kGpmRetryMs - static_cast<int>(since);
  }

  void close_console() {
    gpm_.close();
    console_font_.close();
  }

  // ---- colours ----

  void set_up_colours() {
    palette_ = Palette::mono;
    if (has_colors() && start_color() == OK)
      palette_ = terminal::choose_palette(true, COLORS, can_change_color(), tigetflag("RGB") > 0, COLOR_PAIRS);
    if (palette_ != Palette::mono && COLOR_PAIRS > 64) blank_in_own_pair();
    set_up_writer();
    if (palette_ == Palette::redefine) {
      for (int n = 0; n < 16; ++n)
        init_extended_color(16 + n, scaled(vga::kPalette[n], 16), scaled(vga::kPalette[n], 8), scaled(vga::kPalette[n], 0));
    }
    if (palette_ == Palette::ansi8) {
      // With only 64 pairs, pair 0 (the terminal's default colours) has to serve as white
      // on black, and black on black takes its number.
      if (COLOR_PAIRS <= 64) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
      for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 8; ++fg)
          if (int pair = pair8(bg * 8 + fg)) init_extended_pair(pair, terminal::ansi_colour(fg), terminal::ansi_colour(bg));
      return;
    }
    if (palette_ == Palette::mono) return;
    for (int bg = 0; bg < 16; ++bg) {
      for (int fg = 0; fg < 16; ++fg) {
        int pair = 1 + bg * 16 + fg;
        switch (palette_) {
          case Palette::direct: init_extended_pair(pair, direct_colour(fg), direct_colour(bg)); break;
          case Palette::redefine: init_extended_pair(pair, 16 + fg, 16 + bg); break;
          default: init_extended_pair(pair, terminal::ansi_colour(fg), terminal::ansi_colour(bg)); break;
        }
      }
    }
  }

  // ncurses ends every update by going back to pair 0, and with pair 0 as white on black that
  // costs the reset of the attributes, the terminal's default colours and white on black again
  // after the last cell it wrote, before the next update sets the colours it needs anyway.
  // With pair 0 as the terminal's default colours the return is the reset alone; the blanks
  // ncurses erases with (everything around the screen, the notice to enlarge) keep their white
  // on black through the background of the window, a pair of its own after the cells' pairs.
  void blank_in_own_pair() {
    if (use_default_colors() != OK) return;
    const int blank = palette_ == Palette::ansi8 ? 65 : 257;
    init_extended_pair(blank, COLOR_WHITE, COLOR_BLACK);
    const wchar_t space[2] = {L' ', 0};
    cchar_t background;
    setcchar(&background, space, A_NORMAL, static_cast<short>(blank), nullptr);
    wbkgrndset(stdscr, &background);
  }

  // Where colour pairs alone show the cells, they are written straight (cell_writer.h); the
  // last cell of the last line too, so only on a terminal that waits to wrap after it.
  void set_up_writer() {
    writer_.reset();
    const bool pairs_alone =
        palette_ == Palette::direct || palette_ == Palette::redefine || palette_ == Palette::ansi16;
    if (!pairs_alone || tigetflag("xenl") <= 0 || !capability("setaf") || !capability("setab")) return;
    writer_.emplace(
        terminal::Capabilities{[](int line, int col) { return terminal::with_parameters("cup", line, col); },
                               [](int colour) { return terminal::with_parameters("setaf", colour); },
                               [](int colour) { return terminal::with_parameters("setab", colour); }, utf8});
  }

  // The terminal's colour numbers that show VGA colour `vga` with the palette.
  int terminal_colour(int vga) const {
    switch (palette_) {
      case Palette::direct:
        return direct_colour(vga);
      case Palette::redefine:
        return 16 + vga;
      default:
        return terminal::ansi_colour(vga);
    }
  }

  // Before ncurses draws again: what the writer wrote is unknown to it, so it draws everything.
  void before_ncurses_draws() {
    if (!writer_) return;
    if (writer_->wrote()) clearok(curscr, TRUE);
    writer_->drawn_by_others();
    erase_ = true;
  }

  int pair8(int combination) const {
    if (COLOR_PAIRS > 64) return combination + 1;
    constexpr int kWhiteOnBlack = 7;
    return combination == kWhiteOnBlack ? 0 : combination == 0 ? kWhiteOnBlack : combination;
  }

  void style(vga::CellColours colours, attr_t& attrs, int& pair) const {
    attrs = A_NORMAL;
    pair = 0;
    switch (palette_) {
      case Palette::direct:
      case Palette::redefine:
      case Palette::ansi16:
        pair = 1 + colours.bg * 16 + colours.fg;
        break;
      case Palette::ansi8:
        if (colours.fg & 8) attrs |= A_BOLD;
        if (colours.bg & 8) attrs |= A_BLINK;
        pair = pair8((colours.bg & 7) * 8 + (colours.fg & 7));
        break;
      case Palette::mono:
        if (colours.bg != 0) attrs |= A_REVERSE;
        if (colours.fg & 8) attrs |= A_BOLD;
        break;
    }
  }

  // ---- drawing ----

  // The terminal's new size, once its signal came: the whole screen is drawn again for it.
  void take_resize() {
    if (!resized) return;
    resized = 0;
    struct winsize size {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
      resizeterm(size.ws_row, size.ws_col);
    clearok(curscr, TRUE);
    full_ = true;
    erase_ = true;
    blocks_due_ = true;
  }

  // The view of the screen in the terminal as it is now, its first row where it was drawn.
  terminal::View current_view() const {
    return terminal::fit_view(adapter().rows(), COLS, LINES, view_.top, centred());
  }

  // A terminal emulator wider than the screen shows it in its middle 80 columns; a Linux
  // console, whose size the editor's font chose, keeps it at its left.
  bool centred() const { return !console_; }
  int screen_left() const { return centred() ? std::max(COLS - kColumns, 0) / 2 : 0; }
  // The columns the pages of blocks take: the screen's 80, or the terminal's fewer.
  int blocks_cols() const { return std::min(COLS, kColumns); }

  // The cell the program last asked to keep in sight is forgotten once the pointer moves to
  // another row after it; true when it asked since the last draw.
  bool take_sought() {
    const int pointer = input().y / adapter().cell_height_px();
    if (pointer != pointer_row_ && !sought_fresh_) sought_.reset();
    pointer_row_ = pointer;
    const bool fresh = sought_fresh_;
    sought_fresh_ = false;
    return fresh && sought_;
  }

  // The row the view keeps in sight: the text cursor's while a field shows it, else the cell
  // the program asked for until the pointer moves, else the pointer's.
  int followed_row() {
    const Adapter& a = adapter();
    take_sought();
    if (a.cursor_visible() && a.cursor_row >= 1 && a.cursor_row <= a.rows()) return a.cursor_row - 1;
    if (sought_ && sought_->row >= 1 && sought_->row <= a.rows()) return sought_->row - 1;
    return pointer_row_;
  }

  // The page of blocks turned to where the keys act: the text cursor when it shows or moves,
  // a cell the program asks for when it asks.
  void follow_in_blocks(const Adapter& a) {
    const bool asked = take_sought();
    const bool cursor = a.cursor_visible();
    const Cell at{a.cursor_col, a.cursor_row};
    if (cursor && (!blocks_cursor_ || at != *blocks_cursor_)) show_in_blocks(a, at);
    blocks_cursor_ = cursor ? std::optional<Cell>(at) : std::nullopt;
    if (asked) show_in_blocks(a, *sought_);
  }

  void show_in_blocks(const Adapter& a, Cell cell) {
    const int height = a.cell_height_px();
    pages_.show((cell.col - 1) * 8 + 4, (cell.row - 1) * height + height / 2);
  }

  void refresh() override {
    if (!open_) return;
    take_resize();
    if (blocks_) {
      refresh_blocks();
      return;
    }
    const Adapter& a = shown();
    int rows = a.rows();
    terminal::View view = current_view();
    if (view.fit == terminal::View::Fit::enlarge) {
      ask_to_enlarge();
      return;
    }
    asking_ = false;
    view.top = terminal::follow(view, followed_row(), rows);
    if (view != view_) full_ = true;
    // The lines around a view of another shape, or of another mode's rows, are erased.
    terminal::View moved = view_;
    moved.top = view.top;
    if (view != moved || rows != drawn_rows_) erase_ = true;
    view_ = view;
    gpm_.confine(std::min(COLS, kColumns), view_.shown);
    bool phase = blink_phase_on(now_ms());
    if (rows != drawn_rows_ || a.blink != drawn_blink_setting_) full_ = true;
    direct_ = writer_ && !erase_;
    if (!direct_) before_ncurses_draws();
    if (writer_ && erase_) writer_->reset(LINES, COLS);
    bool changed = full_;
    if (full_ && !direct_) werase(stdscr);
    for (int line = 0; line < view_.shown; ++line) changed |= draw_row(a, line, phase);
    if (full_ && view_.hint) draw_hint(view_, rows);
    full_ = false;
    erase_ = false;
    drawn_rows_ = rows;
    drawn_blink_setting_ = a.blink;
    drawn_phase_ = phase;

    const int cursor_line = a.cursor_row >= 1 ? terminal::line_of(view_, a.cursor_row - 1) : -1;
    bool cursor = a.cursor_visible() && a.cursor_col >= 1 && a.cursor_col <= kColumns && cursor_line >= 0;
    if (cursor != cursor_shown_) {
      curs_set(cursor ? 1 : 0);
      cursor_shown_ = cursor;
      changed = true;
    }
    if (cursor && (a.cursor_col != cursor_col_ || a.cursor_row != cursor_row_)) changed = true;
    cursor_col_ = a.cursor_col;
    cursor_row_ = a.cursor_row;
    if (direct_) {
      direct_ = false;
      if (cursor) writer_->move_cursor(cursor_line, view_.left + a.cursor_col - 1);
      write_all(writer_->take().c_str());
      return;
    }
    if (!changed) return;
    if (cursor) wmove(stdscr, cursor_line, view_.left + a.cursor_col - 1);
    wnoutrefresh(stdscr);
    doupdate();
    if (writer_) writer_->forget_pen();
  }

  // The cells of the screen's row the view shows on terminal line `line` that changed since
  // they were drawn (all of them when everything is drawn again); true when any was drawn.
  bool draw_row(const Adapter& a, int line, bool phase) {
    bool changed = false;
    const int first = terminal::row_at(view_, line) * kColumns * 2;
    for (int col = 0; col < kColumns; ++col) {
      const int offset = first + col * 2;
      uint8_t code = a.text[offset], attribute = a.text[offset + 1];
      bool phase_turned = vga::blinks(attribute, a.blink) && phase != drawn_phase_;
      if (!full_ && !phase_turned && code == drawn_[offset] && attribute == drawn_[offset + 1]) continue;
      vga::CellColours colours = vga::cell_colours(attribute, a.blink, phase);
      put(line, view_.left + col, terminal::cell_character(code), colours);
      drawn_[offset] = code;
      drawn_[offset + 1] = attribute;
      changed = true;
    }
    return changed;
  }

  // The line below a view: which rows it shows, in the screen's grey on black.
  void draw_hint(const terminal::View& view, int rows) {
    const std::string hint = terminal::view_hint(view, rows, std::min(COLS - view.left, kColumns));
    for (std::size_t col = 0; col < hint.size(); ++col)
      put(view.shown, view.left + static_cast<int>(col), static_cast<wchar_t>(hint[col]), {7, 0});
  }

  // One terminal cell, 0-based.
  void put(int line, int col, wchar_t character, vga::CellColours colours) {
    const terminal::Pen pen{terminal_colour(colours.fg), terminal_colour(colours.bg)};
    if (direct_) {
      writer_->put(line, col, character, pen);
      return;
    }
    if (writer_) writer_->note(line, col, character, pen);
    attr_t attrs;
    int pair;
    style(colours, attrs, pair);
    wchar_t text[2] = {character, 0};
    if (palette_ == Palette::mono && colours.fg == colours.bg) text[0] = L' ';
    cchar_t shown;
    setcchar(&shown, text, attrs, static_cast<short>(pair), nullptr);
    // The last cell of a terminal's line gives ERR (the cursor cannot move on); it is drawn.
    mvwadd_wch(stdscr, line, col, &shown);
  }

  // ---- the picture in block characters ----

  // The page of the picture the terminal has room for, drawn again whenever text memory, the
  // font, the page, the terminal's size or the blink phase of a blinking cell changed; the
  // last line names the page.
  void refresh_blocks() {
    const Adapter& a = shown();
    if (LINES < 2 || COLS < 1) return;
    const int cols = blocks_cols(), left = screen_left();
    pages_.update(a, cols, LINES);
    gpm_.confine(cols, LINES - 1);
    follow_in_blocks(a);
    const bool phase = blink_phase_on(now_ms());
    const BlockFrame frame{pages_.left(), pages_.top(), pages_.page(), pages_.count(), COLS, LINES,
                           a.blink, vga::any_blinks(a) && phase};
    if (!blocks_due_ && frame == drawn_frame_ && std::memcmp(a.text, drawn_, sizeof drawn_) == 0 &&
        std::memcmp(a.font[0], drawn_font_, sizeof drawn_font_) == 0)
      return;
    std::memcpy(drawn_, a.text, sizeof drawn_);
    std::memcpy(drawn_font_, a.font[0], sizeof drawn_font_);
    drawn_frame_ = frame;
    blocks_due_ = false;
    full_ = true;  // the text cells, or the request to enlarge, are drawn anew once the blocks are gone
    asking_ = false;
    drawn_rows_ = 0;

    const int height = a.rows() * a.cell_height_px();
    const terminal::Block outside{};
    before_ncurses_draws();
    werase(stdscr);
    for (int line = 0; line < LINES - 1; ++line)
      for (int col = 0; col < cols; ++col) {
        const int x = frame.left + col * 2, y = frame.top + line * 2;
        const bool inside = x < kScreenWidthPx && y < height;
        const terminal::Block block = inside ? terminal::block_at(a, x, y, phase) : outside;
        put(line, left + col, block.character, block.colours);
      }
    std::string line = "Page " + std::to_string(frame.page + 1) + " of " + std::to_string(frame.count) +
                       (frame.count > 1 ? ": the wheel turns the pages" : "");
    line.resize(static_cast<std::size_t>(cols), ' ');
    for (int col = 0; col < cols; ++col) put(LINES - 1, left + col, static_cast<wchar_t>(line[col]), {7, 0});
    if (cursor_shown_) curs_set(0);
    cursor_shown_ = false;
    wnoutrefresh(stdscr);
    doupdate();
  }

  // The notice in place of the screen. A button held when it came is let go, so that nothing
  // goes on acting on the screen unseen.
  void ask_to_enlarge() {
    if (asking_ && asked_lines_ == LINES && asked_cols_ == COLS) return;
    asking_ = true;
    asked_lines_ = LINES;
    asked_cols_ = COLS;
    full_ = true;
    if (input().buttons != 0) input().add_buttons(0);
    const std::vector<std::string> notice = terminal::enlarge_notice(COLS, LINES);
    before_ncurses_draws();
    werase(stdscr);
    for (int line = 0; line < LINES && line < static_cast<int>(notice.size()); ++line)
      mvwaddnstr(stdscr, line, 0, notice[static_cast<std::size_t>(line)].c_str(), COLS);
    if (cursor_shown_) curs_set(0);
    cursor_shown_ = false;
    wnoutrefresh(stdscr);
    doupdate();
  }

  bool showing() const override { return open_; }

  // Until the blink phase next turns while a cell on screen blinks, or a lone Esc is due.
  // Without a terminal only a pause or an end ends a wait: it sleeps a quarter of a second at a time.
  std::optional<int> ms_to_next_change() override {
    if (!open_) return 250;
    std::optional<int> timeout = ms_to_phase_change(vga::any_blinks(adapter()), false);
    int esc = parser_.ms_to_timeout(now_ms());
    if (esc >= 0) timeout = timeout ? std::min(*timeout, esc) : esc;
    if (const std::optional<int> gpm = ms_to_gpm_retry()) timeout = timeout ? std::min(*timeout, *gpm) : *gpm;
    return timeout;
  }

  // ---- input ----

  // Sleeps in poll() on the terminal until input comes, a signal wakes it or timeout_ms has
  // passed (with no timeout, until one of the first two).
  void wait_for_input(std::optional<int> timeout_ms) override {
    pollfd fds[4] = {{open_ ? input_fd_ : -1, POLLIN, 0},
                     {wake_pipe[0], POLLIN, 0},
                     {end_request_fd(), POLLIN, 0},
                     {open_ ? gpm_.fd() : -1, POLLIN, 0}};
    poll(fds, 4, timeout_ms ? std::max(*timeout_ms, 0) : -1);
    if (fds[1].revents & POLLIN) {
      char bytes[64];
      while (read(wake_pipe[0], bytes, sizeof bytes) > 0) {
      }
    }
  }

  void take_input() override {
    if (!open_) return;
    take_resize();  // the input that follows meets the terminal's size of now
    char bytes[4096];
    std::vector<terminal::TermEvent> events;
    uint64_t now = now_ms();
    while (input_fd_ >= 0) {
      pollfd ready{input_fd_, POLLIN, 0};
      if (poll(&ready, 1, 0) <= 0) break;
      ssize_t n = (ready.revents & POLLIN) ? read(input_fd_, bytes, sizeof bytes) : 0;
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) break;
      if (n <= 0) {
        terminal_gone();
        break;
      }
      parser_.feed(std::string_view(bytes, static_cast<std::size_t>(n)), now, events);
    }
    parser_.expire(now, events);
    reconnect_gpm();
    gpm_.take(events);
    pending_.insert(pending_.end(), events.begin(), events.end());
    deliver_pending();
  }

  // A press and its release can come in one read (a quick click, a slow link): after a button
  // change the rest waits until the program has had a frame to see it (until it presents,
  // pauses or waits for a key, or after Pacer::kHoldPolls polls).
  void deliver_pending() {
    std::size_t n = 0;
    for (; n < pending_.size() && !holding(); ++n) deliver(pending_[n]);
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
  }

  // The terminal hung up without its signal reaching us: end as on a hangup.
  void terminal_gone() {
    input_fd_ = -1;
    raise(SIGHUP);
  }

  void deliver(const terminal::TermEvent& event) {
    Input& in = input();
    if (!blocks_ && current_view().fit == terminal::View::Fit::enlarge) {
      at_notice(event);
      return;
    }
    if (event.kind == terminal::TermEvent::Kind::key) {
      // Page Up and Page Down turn the pages of the picture, as the wheel does.
      const uint8_t scan = event.key.ascii == 0 ? event.key.scan : 0;
      if (blocks_ && (scan == vga::scan::kPageUp || scan == vga::scan::kPageDown)) {
        pages_.turn(scan == vga::scan::kPageUp ? -1 : 1);
        return;
      }
      in.add_key(event.key);
      return;
    }
    if (event.kind == terminal::TermEvent::Kind::text) {
      in.add_text(event.text);
      return;
    }
    if (blocks_) {
      // The wheel turns the pages of the picture; the program does not see it.
      terminal::Pixel at = pages_.pointer(event.col - screen_left(), event.row);
      in.add_pointer(at.x, at.y);
      in.add_buttons(event.buttons);
      if (event.wheel != 0) pages_.turn(event.wheel);
      return;
    }
    // A row of a view is the screen's row shown there, as the view was last drawn.
    const int row =
        view_.fit == terminal::View::Fit::scrolled ? terminal::screen_row(view_, event.row) : event.row;
    terminal::Pixel at = terminal::pointer_pixel(event.col - view_.left, row, adapter().cell_height_px());
    in.add_pointer(at.x, at.y);
    in.add_buttons(event.buttons);
    in.add_wheel(event.wheel);
  }

  // While the notice shows, the program sees no input: Esc and q end it, as a close of the
  // window would where no question can be shown, unsaved changes kept in their rescue file
  // (status 1 when that fails); every other key and the mouse are dropped.
  void at_notice(const terminal::TermEvent& event) {
    if (event.kind != terminal::TermEvent::Kind::key) return;
    const uint8_t ascii = event.key.ascii;
    if (ascii == 27 || ascii == 'q' || ascii == 'Q') exit_program(0);
  }

  // What a page of blocks was drawn for, beside the text memory and font it showed.
  struct BlockFrame {
    int left = 0, top = 0, page = 0, count = 0, cols = 0, lines = 0;
    bool blink = false, phase = false;
    bool operator==(const BlockFrame&) const = default;
  };

  terminal::ConsoleFont console_font_;
  terminal::GpmMouse gpm_;
  bool blocks_ = false;  // a font of the program's own that the terminal cannot load is in block 0
  terminal::BlockPages pages_;
  bool blocks_due_ = false;  // the blocks to be drawn again, whatever changed
  BlockFrame drawn_frame_;
  uint8_t drawn_font_[256 * kGlyphStride]{};
  SCREEN* screen_ = nullptr;
  bool open_ = false;
  bool titled_ = false;  // the terminal's own title is on its stack
  bool console_ = false;       // a Linux virtual console
  uint64_t gpm_tried_ms_ = 0;  // when a connection to gpm was last tried
  struct sigaction old_resize_ {};
  Palette palette_ = Palette::mono;
  int input_fd_ = STDIN_FILENO;
  terminal::InputParser parser_;
  std::vector<terminal::TermEvent> pending_;  // input not yet handed to the program

  // What the terminal shows.
  uint8_t drawn_[kTextBytes]{};
  bool full_ = true;  // everything to be drawn again
  // The text cells written straight where colour pairs alone show them; ncurses erases and
  // draws the whole terminal when what it shows is not known (erase_), and draws the rest.
  std::optional<terminal::CellWriter> writer_;
  bool erase_ = true;
  bool direct_ = false;  // the cells being drawn go to the writer
  int drawn_rows_ = 0;
  bool drawn_blink_setting_ = false;
  bool drawn_phase_ = false;
  bool cursor_shown_ = false;
  int cursor_col_ = 0, cursor_row_ = 0;
  terminal::View view_;  // the screen's rows shown, as last drawn
  std::optional<Cell> sought_;         // where the keys last acted (keep_in_sight)
  bool sought_fresh_ = false;          // asked for since the last draw
  int pointer_row_ = -1;               // the pointer's row (0-based) at the last draw
  std::optional<Cell> blocks_cursor_;  // the text cursor as the pages of blocks last followed it
  bool asking_ = false;  // the request to enlarge is shown
  int asked_lines_ = 0, asked_cols_ = 0;
};

}  // namespace

std::unique_ptr<Display> make_terminal_display(const Machine& machine) {
  return std::make_unique<TerminalDisplay>(machine);
}

}  // namespace platform
