// The SDL2 window's wait for input. SDL's own wait retries when a signal interrupts it, so a
// wait with no timeout would not end for SIGTERM: on X11 the wait is a poll() on the X
// connection together with the end request instead. SDL's X11 headers are kept to this file.
#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#include "platform/display.h"
#include "platform/sdl/host_input.h"

namespace platform::sdl {

namespace {

// Where SDL gives no connection to wait on, an unbounded wait sleeps this long at a time.
constexpr int kUnboundedSleepMs = 250;

}  // namespace

int window_system_fd(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
    return ConnectionNumber(info.info.x11.display);
#endif
  (void)window;
  return -1;
}

void wait_for_events(int connection_fd, std::optional<int> timeout_ms) {
  if (connection_fd < 0) {
    SDL_WaitEventTimeout(nullptr, timeout_ms.value_or(kUnboundedSleepMs));
    return;
  }
  // What has come already (SDL's queue, or Xlib's, which pumping empties and flushes).
  SDL_PumpEvents();
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
  pollfd fds[2] = {{connection_fd, POLLIN, 0}, {end_request_fd(), POLLIN, 0}};
  poll(fds, 2, timeout_ms.value_or(-1));
}

void sleep_for(int timeout_ms) {
  pollfd end{end_request_fd(), POLLIN, 0};
  poll(&end, 1, timeout_ms);
}

}  // namespace platform::sdl
