// The SDL2 window's wait for input. SDL's own wait retries when a signal interrupts it, so a
// wait with no timeout would not end for SIGTERM: on X11 the wait is a poll() on the X
// connection together with the end request instead. Whether anything has come is asked of
// Xlib, which costs one system call where a pump of SDL costs several. The X11 headers are
// kept to this file.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

#include "platform/display.h"
#include "platform/sdl/host_input.h"

namespace platform::sdl {

namespace {

// Where SDL gives no connection to wait on, an unbounded wait sleeps this long at a time.
constexpr int kUnboundedSleepMs = 250;

}  // namespace

WindowSystem window_system(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) return {info.info.x11.display};
  return {};
}

// XPending() flushes what is to be sent, then counts the events in Xlib's queue and those
// that wait in the connection (reading them without blocking).
bool events_waiting(const WindowSystem& system) {
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
  if (!system.x11_display) return true;  // nothing tells: SDL must be pumped
  return XPending(static_cast<::Display*>(system.x11_display)) > 0;
}

void wait_for_events(const WindowSystem& system, std::optional<int> timeout_ms) {
  if (!system.x11_display) {
    SDL_WaitEventTimeout(nullptr, timeout_ms.value_or(kUnboundedSleepMs));
    return;
  }
  if (events_waiting(system)) return;
  pollfd fds[2] = {{ConnectionNumber(static_cast<::Display*>(system.x11_display)), POLLIN, 0},
                   {end_request_fd(), POLLIN, 0}};
  poll(fds, 2, timeout_ms.value_or(-1));
}

void sleep_for(int timeout_ms) {
  pollfd end{end_request_fd(), POLLIN, 0};
  poll(&end, 1, timeout_ms);
}

}  // namespace platform::sdl
