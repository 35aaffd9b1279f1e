#include "platform/displays/terminal/gpm_mouse.h"

#include <dlfcn.h>
#include <linux/tiocl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#if __has_include(<gpm.h>)
#include <gpm.h>
#define MIRTAVON_HAS_GPM 1
#else
#define MIRTAVON_HAS_GPM 0
#endif

namespace platform::terminal {

namespace {

// gpm's event types and buttons (gpm.h), for the translation that needs no libgpm.
constexpr int kMove = 1, kDrag = 2, kDown = 4, kUp = 8;
constexpr int kLeft = 4, kMiddle = 2, kRight = 1;

// gpm's buttons as the display's: bit 0 left, 1 right, 2 middle.
uint16_t display_buttons(int gpm) {
  return static_cast<uint16_t>(((gpm & kLeft) ? 1 : 0) | ((gpm & kRight) ? 2 : 0) |
                               ((gpm & kMiddle) ? 4 : 0));
}

// gpm's cell `at` within 1..last, the shift between the two moved along when it is past an edge.
int within(int at, int& shift, int last) {
  const int placed = at - shift;
  if (placed > last) shift += placed - last;
  if (placed < 1) shift -= 1 - placed;
  return std::clamp(placed, 1, last);
}

}  // namespace

void GpmButtons::confine(int cols, int rows) {
  cols_ = std::max(cols, 1);
  rows_ = std::max(rows, 1);
}

TermEvent GpmButtons::report(const GpmReport& event) {
  const uint16_t buttons = display_buttons(event.buttons);
  if (event.type & kUp) {
    held_ = static_cast<uint16_t>(held_ & ~buttons);
  } else if (event.type & (kDown | kDrag)) {
    held_ = static_cast<uint16_t>(held_ | buttons);
    if (event.type & kDrag) held_ = buttons;
  } else if (event.type & kMove) {
    held_ = 0;
  }
  TermEvent out;
  out.kind = TermEvent::Kind::mouse;
  out.col = within(event.x, shift_x_, cols_);
  out.row = within(event.y, shift_y_, rows_);
  out.buttons = held_;
  out.wheel = event.wdy > 0 ? -1 : event.wdy < 0 ? 1 : 0;
  return out;
}

#if MIRTAVON_HAS_GPM

bool GpmMouse::open() {
  if (connected_) return true;
  if (absent_) return false;  // no libgpm: not looked for again
  if (!library_) library_ = dlopen("libgpm.so.2", RTLD_NOW | RTLD_LOCAL);
  absent_ = !library_;
  if (!library_) return false;
  open_ = reinterpret_cast<int (*)(void*, int)>(dlsym(library_, "Gpm_Open"));
  close_ = reinterpret_cast<int (*)()>(dlsym(library_, "Gpm_Close"));
  get_event_ = reinterpret_cast<int (*)(void*)>(dlsym(library_, "Gpm_GetEvent"));
  fd_ = static_cast<int*>(dlsym(library_, "gpm_fd"));
  tried_ = static_cast<int*>(dlsym(library_, "gpm_tried"));
  absent_ = !open_ || !close_ || !get_event_ || !fd_;
  if (absent_) return false;
  // libgpm answers every Gpm_Open after its first failed one, or after a Gpm_Close, with a
  // failure at once, without looking for gpm (gpm_tried): cleared, it looks again.
  if (tried_) *tried_ = 0;
  // Every event, none left to gpm's own selection, whatever the modifiers.
  Gpm_Connect connect{};
  connect.eventMask = static_cast<unsigned short>(~0);
  connect.defaultMask = 0;
  connect.minMod = 0;
  connect.maxMod = static_cast<unsigned short>(~0);
  connected_ = open_(&connect, 0) >= 0 && *fd_ >= 0;
  if (!connected_ && *fd_ != -1) close_();
  return connected_;
}

void GpmMouse::close() {
  if (connected_) close_();
  connected_ = false;
}

int GpmMouse::fd() const { return connected_ ? *fd_ : -1; }

// The pointer is shown by the console itself, as gpm's own pointer is (TIOCLINUX, the
// selection in its pointer mode); the cell is 1-based.
static void show_pointer(int x, int y) {
  struct {
    char padding;
    char subcode;
    unsigned short xs, ys, xe, ye, mode;
  } __attribute__((packed)) selection{0,
                                      TIOCL_SETSEL,
                                      static_cast<unsigned short>(x),
                                      static_cast<unsigned short>(y),
                                      static_cast<unsigned short>(x),
                                      static_cast<unsigned short>(y),
                                      TIOCL_SELPOINTER};
  // The call gets the address of subcode, not of the struct; the padding byte before it puts the
  // shorts at even offsets.
  ioctl(STDIN_FILENO, TIOCLINUX, &selection.subcode);
}

void GpmMouse::take(std::vector<TermEvent>& out) {
  while (connected_) {
    pollfd ready{*fd_, POLLIN, 0};
    if (poll(&ready, 1, 0) <= 0) return;
    Gpm_Event event{};
    int got = get_event_(&event);
    if (got <= 0) {
      // gpm went away (or its socket broke): connected again when it comes back.
      if (got == 0 || (ready.revents & (POLLHUP | POLLERR))) close();
      return;
    }
    const TermEvent report =
        buttons_.report(GpmReport{static_cast<int>(event.type), event.buttons, event.x, event.y, event.wdy});
    out.push_back(report);
    show_pointer(report.col, report.row);
  }
}

#else

// Without gpm.h at build time, these give the same answers as a mouse that never connected, so
// callers need no case of their own.
bool GpmMouse::open() { return false; }
void GpmMouse::close() {}
int GpmMouse::fd() const { return -1; }
void GpmMouse::take(std::vector<TermEvent>&) {}

#endif

}  // namespace platform::terminal
