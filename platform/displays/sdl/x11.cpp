// What the SDL2 window does on X11 itself rather than through SDL: its wait for input and
// the sending of small updates. The X11 headers are kept to this file.
//
// SDL's own wait retries when a signal interrupts it, so a wait with no timeout would not end
// for SIGTERM: on X11 the wait is a poll() on the X connection together with the end request
// instead. Whether anything has come is asked of Xlib, which costs one system call where a
// pump of SDL costs several.
//
// SDL updates the window from shared memory and then waits for a reply from the server, so
// that the memory is not written while the server still reads it: a round trip, and a sleep
// of the program, for every frame. A small update (the pointer's cell and its position, a
// glyph drawn) is sent instead as image data in the request itself, which leaves no memory of
// ours for the server to read later, and is only flushed.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <bit>
#include <cstring>

#include "platform/displays/display.h"
#include "platform/displays/sdl/host_input.h"

namespace platform::sdl {

namespace {

// Where SDL gives no connection to wait on, an unbounded wait sleeps this long at a time.
constexpr int kUnboundedSleepMs = 250;
// The most pixels sent as image data in one update; beyond this SDL's update, which the server
// copies from shared memory, costs less than the copies through the connection.
constexpr long kMostSentPixels = 64 * 1024;

// Whether the server keeps pixels of `depth` in 32 bits, as the window surface has them.
bool has_32_bit_pixels(::Display* display, int depth) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  bool found = false;
  for (int n = 0; n < count; ++n)
    if (formats[n].depth == depth) found = formats[n].bits_per_pixel == 32;
  if (formats) XFree(formats);
  return found;
}

}  // namespace

void set_x11_title(const WindowSystem& system, const char* title) {
  if (!system.x11_display) return;
  ::Display* display = static_cast<::Display*>(system.x11_display);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const auto* bytes = reinterpret_cast<const unsigned char*>(title);
  const int length = static_cast<int>(std::strlen(title));
  for (const char* property : {"_NET_WM_NAME", "WM_NAME"})
    XChangeProperty(display, system.x11_window, XInternAtom(display, property, False), utf8, 8,
                    PropModeReplace, bytes, length);
  XFlush(display);
}

WindowSystem window_system(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
  ::Display* display = info.info.x11.display;
  WindowSystem system{display, info.info.x11.window};
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, system.x11_window, &attributes) && has_32_bit_pixels(display, attributes.depth)) {
    system.x11_visual = attributes.visual;
    system.x11_depth = attributes.depth;
    system.x11_gc = XCreateGC(display, system.x11_window, 0, nullptr);
  }
  return system;
}

// XPending() flushes what is to be sent, then counts the events in Xlib's queue and those
// that wait in the connection (reading them without blocking).
bool events_waiting(const WindowSystem& system) {
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
  if (!system.x11_display) return true;  // nothing tells: SDL must be pumped
  return XPending(static_cast<::Display*>(system.x11_display)) > 0;
}

bool wait_for_events(const WindowSystem& system, std::optional<int> timeout_ms) {
  if (!system.x11_display) return SDL_WaitEventTimeout(nullptr, timeout_ms.value_or(kUnboundedSleepMs)) == 1;
  if (events_waiting(system)) return true;
  pollfd fds[2] = {{ConnectionNumber(static_cast<::Display*>(system.x11_display)), POLLIN, 0},
                   {end_request_fd(), POLLIN, 0}};
  return poll(fds, 2, timeout_ms.value_or(-1)) > 0;
}

bool send_rects(const WindowSystem& system, const SDL_Surface* surface, const SDL_Rect* rects, int count) {
  if (!system.x11_gc) return false;
  const auto* visual = static_cast<const Visual*>(system.x11_visual);
  const SDL_PixelFormat& format = *surface->format;
  if (format.BitsPerPixel != 32 || format.Rmask != visual->red_mask || format.Gmask != visual->green_mask ||
      format.Bmask != visual->blue_mask)
    return false;
  long pixels = 0;
  for (int n = 0; n < count; ++n) pixels += static_cast<long>(rects[n].w) * rects[n].h;
  if (pixels > kMostSentPixels) return false;

  XImage image{};
  image.width = surface->w;
  image.height = surface->h;
  image.format = ZPixmap;
  image.data = static_cast<char*>(surface->pixels);
  image.byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  image.bitmap_unit = 32;
  image.bitmap_bit_order = image.byte_order;
  image.bitmap_pad = 32;
  image.depth = system.x11_depth;
  image.bytes_per_line = surface->pitch;
  image.bits_per_pixel = 32;
  image.red_mask = visual->red_mask;
  image.green_mask = visual->green_mask;
  image.blue_mask = visual->blue_mask;
  if (!XInitImage(&image)) return false;
  auto* display = static_cast<::Display*>(system.x11_display);
  auto* gc = static_cast<GC>(system.x11_gc);
  for (int n = 0; n < count; ++n) {
    const SDL_Rect& r = rects[n];
    XPutImage(display, system.x11_window, gc, &image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
              static_cast<unsigned>(r.h));
  }
  XFlush(display);
  return true;
}

void sleep_for(int timeout_ms) {
  pollfd end{end_request_fd(), POLLIN, 0};
  poll(&end, 1, timeout_ms);
}

}  // namespace platform::sdl
