// The one interface behind which every display sits (the windows, the terminal, the headless
// script, the web canvas).
//
// The core (core.cpp) owns the adapter, the input state and the process; a display is made
// with the two (Machine), is told about each moment at which the program hands over control
// and answers by showing the adapter and feeding host input into the input. Nothing above
// platform/ sees this header.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/input.h"
#include "platform/platform.h"

namespace platform {

// What a display shows and feeds: the adapter's memory and the input the drivers read.
struct Machine {
  Adapter& adapter;
  Input& input;
};
// The core's own adapter and input, which every display the program makes is given.
Machine machine();

class Display {
 public:
  virtual ~Display() = default;

  // Opens the host side (window, terminal). False, with a one-line reason, when it cannot.
  virtual bool open(std::string& why) = 0;
  // Gives the host side back as it was. Safe to call twice, and from a crash path.
  virtual void close() = 0;

  // The program reads the mouse or tests for a key.
  virtual void on_poll() = 0;
  // The program copied a page into text memory.
  virtual void on_present() = 0;
  // The program pauses for `ms`; return once that time has passed.
  virtual void on_pause(int ms) = 0;
  // The program waits for a key and none is queued; return once input has come (or time has passed).
  virtual void on_wait_key() = 0;
  // The program has just read the mouse (after the poll that mouse_read() begins with).
  virtual void on_mouse_read() {}
  // The program moved the mouse pointer to pixel (x, y).
  virtual void on_pointer_set(int x, int y) { (void)x; (void)y; }
  // The program showed a cell ahead of its pages (platform::show_cell_ahead): `offset` is the
  // cell's character byte in text memory. The headless display ignores it: its dumps are the
  // pages themselves.
  virtual void on_cell_ahead(int offset, uint8_t character, uint8_t attribute) {
    (void)offset;
    (void)character;
    (void)attribute;
  }
  // Milliseconds since start on the display's clock.
  virtual uint64_t now_ms() = 0;
  // The font in block 0 changed outside a mode set (a terminal that can load console fonts uses it).
  virtual void on_user_font() {}
  // The adapter's mode was set (its ROM font is back in block 0). Like on_user_font, this is
  // called also while the display is not open, for paths that end before anything is shown.
  virtual void on_mode_set() {}
  // Text mode 3 was set to give the host its own font back ("/r"): a display that holds a font
  // of the host's (a Linux console) puts back its default. False when that could not be done.
  virtual bool on_reset() {
    on_mode_set();
    return true;
  }
  // The program asked for cell (col, row), 1-based, to be in sight (platform::keep_in_sight).
  virtual void on_keep_in_sight(int col, int row) {
    (void)col;
    (void)row;
  }
  // The program set its title (platform::set_title), UTF-8; also called once right after the
  // display opens when a title was set before.
  virtual void on_title(const std::string& title) { (void)title; }
  // The display shows the screen where the program's standard output goes (a terminal): what
  // the program writes to standard output and error while it is open is kept and written once
  // it is closed, or it would vanish with the screen.
  virtual bool shows_on_standard_output() const { return false; }
};

// How a window is to be sized (platform.h, "The window").
struct WindowChoice {
  std::optional<int> scale;  // whole times 640 x 400 at start; none: the size that fills the display
  bool fit = false;          // a smooth fit at any size rather than whole scales or the sharp fit
};
const WindowChoice& window_choice();

// The makers of the displays built into the program; the windows are modules of their own
// (sdl/module.h, xcb/module.h), which the table of displays loads (table.h).
std::unique_ptr<Display> make_headless_display(const Machine& machine, const char* script_path);  // headless/
std::unique_ptr<Display> make_terminal_display(const Machine& machine);                           // terminal/
std::unique_ptr<Display> make_web_display(const Machine& machine);                                // web/

// An end has been asked for from outside (SIGTERM, SIGHUP, SIGINT) and not yet carried out:
// a display waiting for input returns, so that the program's next call ends it.
bool end_requested();
// A descriptor that turns readable once an end is asked for from outside, so that a display
// can sleep in poll() with no timeout and still wake for it; -1 when there is none.
int end_request_fd();

// Runs what the program asked to be run before it ends (before_exit) without ending it, so
// that its unsaved changes are kept now (a web page about to be hidden); false when that
// failed. The program goes on as before.
bool keep_unsaved();

// The display in use, opened on first use; exits with status 1 when it cannot open.
Display& display();
// Puts a display in place, already open (unit tests use a display of their own).
void install_display(std::unique_ptr<Display> display);

}  // namespace platform
