// The mouse of a Linux virtual console, through the gpm daemon. The console sends no mouse
// reports of its own: gpm reads the mouse and hands its events to the program that asks on
// its socket. libgpm is opened at run time (dlopen), so that a machine without it still runs
// the program with the keyboard, and only on a console, where gpm is the one source of mouse
// events. Its descriptor joins the display's poll(), so an idle program still sleeps.
//
// GpmButtons turns gpm's events into the terminal display's mouse reports (TermEvent, the
// same as the terminal emulator's SGR reports give): the buttons held after each event, the
// cell under the pointer and the wheel's steps. gpm's pointer roams the whole console (128 x 96
// on a 1024 x 768 framebuffer in the editor's 8x8 font), the editor's screen is 80 x 50 of it:
// the cell reported is kept within the screen, and a pointer pushed past an edge drags the
// mapping along, so that it moves back from the edge as soon as the mouse does.
//
// gpm started after the program, or started again, is connected to when it comes: while
// none is held the display tries again at most once a second (kGpmRetryMs), on a console only.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include "platform/displays/terminal/input_parser.h"

namespace platform::terminal {

// One event of gpm, in its own terms: its type (GPM_MOVE, GPM_DRAG, GPM_DOWN, GPM_UP, with
// the click flags beside), its buttons (GPM_B_LEFT 4, GPM_B_MIDDLE 2, GPM_B_RIGHT 1: those
// held, or those let go for GPM_UP), the 1-based cell and the wheel's steps (wdy, positive
// away from the user).
struct GpmReport {
  int type = 0;
  int buttons = 0;
  int x = 0, y = 0;
  int wdy = 0;
};

constexpr int kGpmRetryMs = 1000;

class GpmButtons {
 public:
  // The report of one event; the buttons held are carried from event to event.
  TermEvent report(const GpmReport& event);
  // The cells the reports stay within from now on: columns 1..cols, rows 1..rows.
  void confine(int cols, int rows);

 private:
  uint16_t held_ = 0;
  int cols_ = INT_MAX, rows_ = INT_MAX;
  int shift_x_ = 0, shift_y_ = 0;  // gpm's cell less the one reported, past an edge
};

class GpmMouse {
 public:
  ~GpmMouse() { close(); }
  // Connects to gpm for the console on standard input; false where there is no libgpm or no
  // gpm running. Without libgpm it is not looked for again.
  bool open();
  void close();
  // The descriptor to poll for events; -1 while not connected.
  int fd() const;
  // Takes the events waiting, as mouse reports; the connection ends when gpm goes away.
  void take(std::vector<TermEvent>& out);
  // The screen's cells on the console, which the pointer stays within.
  void confine(int cols, int rows) { buttons_.confine(cols, rows); }

 private:
  void* library_ = nullptr;
  int (*open_)(void*, int) = nullptr;
  int (*close_)() = nullptr;
  int (*get_event_)(void*) = nullptr;
  int* fd_ = nullptr;
  int* tried_ = nullptr;
  bool absent_ = false;  // no libgpm, or not the one these calls are made for
  bool connected_ = false;
  GpmButtons buttons_;
};

}  // namespace platform::terminal
