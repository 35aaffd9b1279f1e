// The SDL2 window: the adapter in a resizable, high-DPI window, drawn by the painter of every
// window (window/window_display.h); SDL's events handed over to the drivers.
//
// The window opens hidden at the size the painter gives the picture in the usable area of its
// display (or at the scale chosen), centred there, and is shown; where the window system tells
// the frame only once the window is shown, the first window event that knows it fits the
// window to it. Its drawable is the window surface, in the screen's own pixels on a high-DPI
// display, so the picture is as sharp as the screen; a fit asked for at no whole scale is
// SDL's smooth stretch. Alt+Enter and F11 switch to fullscreen and back.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/displays/renderer.h"
#include "platform/displays/sdl/host_input.h"
#include "platform/displays/sdl/module.h"
#include "platform/displays/window/window_display.h"

namespace platform {

namespace {

// The longest a wait with no timeout lasts, so that an end asked for is seen.
constexpr int kUnboundedSleepMs = 250;

// An environment variable set for as long as the object lives, then given back as it was.
class ScopedEnv {
 public:
  // Sets `name` to `value`; with only_if_unset, leaves a value already there alone.
  ScopedEnv(const char* name, const char* value, bool only_if_unset = false) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (!had_ || !only_if_unset) setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

// The driver's button bits: left 0, right 1, middle 2; other host buttons are not reported.
uint16_t button_bit(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 4;
    default:
      return 0;
  }
}

class SdlDisplay : public WindowDisplay {
 public:
  explicit SdlDisplay(const Machine& machine) : WindowDisplay(machine) {}
  ~SdlDisplay() override { close(); }

  bool open(std::string& why) override {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window system's own image of the window, which takes updates of a rectangle, rather
    // than a texture that must be drawn and presented whole.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!choose_window_system(why)) return false;
    if (!init_video()) return fail(why);
    initialised_ = true;
    window_ = SDL_CreateWindow("MIRTAVON", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kScreenWidthPx,
                               kScreenHeightPx,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!window_) return fail(why);
    begin_picture();
    size_to_display();
    SDL_ShowWindow(window_);
    fit_frame();
    // The window surface is taken at the first frame.
    frame_ = make_frame();
    if (!frame_) return fail(why);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    return true;
  }

  // Gives the window back. Once a window is open, close() comes only right before the process
  // ends (or from a crash), so the window goes with the connection that the exit closes: shutting
  // SDL down here can meet an X error about a window already gone, to which Xlib's default
  // answer is to end the process with status 1, in the middle of the program's own exit.
  void close() override {
    SDL_Surface* frame = std::exchange(frame_, nullptr);
    SDL_Window* window = std::exchange(window_, nullptr);
    bool initialised = std::exchange(initialised_, false);
    if (frame) SDL_FreeSurface(frame);
    if (SDL_Surface* shadow = std::exchange(shadow_, nullptr)) SDL_FreeSurface(shadow);
    if (!window && initialised) SDL_Quit();  // a window that failed to open
  }

  // SDL converts the title through the locale (on X11 to _NET_WM_NAME in UTF-8 only in a
  // UTF-8 locale), which the program never sets: the title is set in one, where there is one.
  void on_title(const std::string& title) override {
    if (!window_) return;
    const char* now = std::setlocale(LC_CTYPE, nullptr);
    const std::string was = now ? now : "C";
    const bool utf8 = std::setlocale(LC_CTYPE, "C.UTF-8") || std::setlocale(LC_CTYPE, "en_US.UTF-8");
    SDL_SetWindowTitle(window_, title.c_str());
    if (utf8) std::setlocale(LC_CTYPE, was.c_str());
  }

  // The host cursor follows, so that the next host move continues from this pixel. It is
  // moved only while the window has the keyboard or the mouse, never pulled in from outside.
  void on_pointer_set(int x, int y) override {
    if (!window_ || !(SDL_GetWindowFlags(window_) & (SDL_WINDOW_INPUT_FOCUS | SDL_WINDOW_MOUSE_FOCUS)))
      return;
    const host::Placement at = placement();
    SDL_WarpMouseInWindow(window_, at.window_x(x), at.window_y(y));
  }

 private:
  // Without a window system SDL would open an invisible offscreen window, which is no window
  // at all: unless SDL_VIDEODRIVER names a driver, only the window systems the environment
  // points at are tried.
  static bool choose_window_system(std::string& why) {
    if (std::getenv("SDL_VIDEODRIVER")) return true;
    std::string drivers;
    if (std::getenv("DISPLAY")) drivers = "x11";
    if (std::getenv("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
    if (drivers.empty()) {
      why = "no window system (neither DISPLAY nor WAYLAND_DISPLAY is set)";
      return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    return true;
  }

  // SDL opens the X input method in the locale that the environment names, and for a UTF-8
  // locale Xlib first reads that locale's whole table of compose sequences (half a megabyte,
  // a good part of the time to the first frame). The program takes only printable ASCII, and
  // the dead-key sequences that give ASCII are in the C locale's small table too, so the input
  // method is opened in the C locale. Without a session bus, D-Bus would start one for SDL's
  // question and leave it behind: none is asked for then.
  static bool init_video() {
    ScopedEnv locale("LC_ALL", "C");
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "disabled:", true);
    return SDL_Init(SDL_INIT_VIDEO) == 0;
  }

  // Sizes the hidden window: at the scale chosen, else as place_screen() places the picture in
  // the usable area of the display it opens on (less the frame, where the window system tells
  // it before the window is shown, else see fit_frame()); and centres it there.
  void size_to_display() {
    const Room room = usable_room();
    const host::Size size = opening_size(room.size);
    SDL_SetWindowSize(window_, size.width, size.height);
    if (room.known)
      SDL_SetWindowPosition(window_, room.x + std::max(0, (room.size.width - size.width) / 2),
                            room.y + std::max(0, (room.size.height - size.height) / 2));
  }

  // Shown, the window has its frame, which the window system tells only some time after.
  std::optional<Room> frame_room() override {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0 ||
        top + left + bottom + right == 0)
      return std::nullopt;
    return usable_room();
  }

  // The part of the display the window is on that a window's inside may take: its usable
  // bounds less the window's frame; unknown (empty) where SDL cannot tell the display.
  Room usable_room() override {
    SDL_Rect usable{0, 0, kScreenWidthPx, kScreenHeightPx};
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) return {};
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    return {true, usable.x + left, usable.y + top, {usable.w - left - right, usable.h - top - bottom}};
  }

  // The renderer's pixels as a surface, as wide as the picture. SDL only reads the pixels of a
  // blit's source.
  SDL_Surface* make_frame() {
    const host::Size screen = picture().screen;
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(frame_pixels()), screen.width,
                                              screen.height, 32, screen.width * sizeof(uint32_t),
                                              SDL_PIXELFORMAT_RGB888);
  }

  void on_new_picture() override {
    if (frame_) SDL_FreeSurface(frame_);
    frame_ = make_frame();
  }

  bool keeps_its_size() override {
    return SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED);
  }

  WindowRect geometry() override {
    WindowRect at;
    SDL_GetWindowPosition(window_, &at.x, &at.y);
    SDL_GetWindowSize(window_, &at.width, &at.height);
    return at;
  }

  host::Size usable_size() override { return usable_room().size; }

  void move_window(const WindowRect& to) override {
    SDL_SetWindowSize(window_, to.width, to.height);
    SDL_SetWindowPosition(window_, to.x, to.y);
  }

  // Fullscreen at the desktop's own resolution, and back to the window's size and place before
  // it, set again on leaving for window managers that do not restore them. Fullscreen is the
  // window manager's to carry out: with none (a bare X server), the window keeps its size.
  void toggle_fullscreen() {
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) {
      SDL_SetWindowFullscreen(window_, 0);
      SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
      SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    } else {
      SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
      SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    window_resized();
  }

  bool fail(std::string& why) {
    why = SDL_GetError();
    close();
    return false;
  }

  // SDL's own wait, which takes no event off its queue. It goes on through a signal, so a
  // wait with no timeout lasts kUnboundedSleepMs at a time, and an end asked for is seen
  // then. Whatever ended it is taken at once.
  bool wait_for_events(std::optional<int> timeout_ms) override {
    const bool came = SDL_WaitEventTimeout(nullptr, timeout_ms.value_or(kUnboundedSleepMs)) == 1;
    asked_ = {};
    return came;
  }

  void sleep_leaving_events(int timeout_ms) override {
    WindowDisplay::sleep_leaving_events(timeout_ms);
    asked_ = {};
  }

  // Takes the waiting events, up to and including a change of the buttons: the rest waits
  // until the program has had a frame to see that change (see LiveDisplay). The window system
  // is asked for them at most once a millisecond: the program polls many times a frame, and
  // each pump of SDL costs several system calls even when nothing came. After a sleep it is
  // asked at once.
  void take_input() override {
    if (holding()) return;
    auto now = std::chrono::steady_clock::now();
    if (now - asked_ < std::chrono::milliseconds(1) && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
    asked_ = now;
    SDL_PumpEvents();
    SDL_Event event;
    while (!holding() && SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
      handle(event);
  }

  void handle(const SDL_Event& event) {
    Input& in = input();
    switch (event.type) {
      case SDL_QUIT:
        in.add_quit();
        break;
      case SDL_MOUSEMOTION:
        move_to(event.motion.x, event.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        move_to(event.button.x, event.button.y);
        in.add_button(button_bit(event.button.button), event.type == SDL_MOUSEBUTTONDOWN);
        break;
      case SDL_MOUSEWHEEL:
        in.add_wheel(sdl::wheel_steps(event.wheel.y, event.wheel.direction));
        break;
      case SDL_KEYDOWN:
        if (sdl::toggles_fullscreen(event.key.keysym.sym, event.key.keysym.mod)) {
          if (!event.key.repeat) toggle_fullscreen();
        } else if (auto key = sdl::key_for_press(event.key.keysym.sym, event.key.keysym.mod)) {
          in.add_key(*key);
        }
        break;
      case SDL_TEXTINPUT:
        in.add_text(sdl::typed_text(event.text.text, SDL_GetModState()));
        break;
      case SDL_WINDOWEVENT:
        fit_frame();
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) window_resized();
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED) window_exposed();
        break;
      default:
        break;
    }
  }

  bool opened() const override { return window_ != nullptr; }

  // The window in units; the drawable is the window surface, whose size follows the window's
  // (in the screen's pixels on a high-DPI display).
  host::Size window_units() override {
    host::Size window;
    SDL_GetWindowSize(window_, &window.width, &window.height);
    return window;
  }
  host::Size drawable_px() override {
    if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) return {surface->w, surface->h};
    return window_units();
  }

  // The window surface itself where it has the renderer's format and needs no lock; else a
  // surface of that format as large, converted into the window surface as it is sent.
  std::optional<PixelTarget> surface(bool) override {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return std::nullopt;
    if (surface->format->format == SDL_PIXELFORMAT_RGB888 && !SDL_MUSTLOCK(surface)) {
      if (SDL_Surface* shadow = std::exchange(shadow_, nullptr)) SDL_FreeSurface(shadow);
      return PixelTarget{static_cast<uint32_t*>(surface->pixels), surface->w, surface->h,
                         surface->pitch / static_cast<int>(sizeof(uint32_t))};
    }
    if (!shadow_ || shadow_->w != surface->w || shadow_->h != surface->h) {
      if (shadow_) SDL_FreeSurface(shadow_);
      shadow_ = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGB888);
      if (!shadow_) return std::nullopt;
    }
    return PixelTarget{static_cast<uint32_t*>(shadow_->pixels), shadow_->w, shadow_->h,
                       shadow_->pitch / static_cast<int>(sizeof(uint32_t))};
  }

  // Sends rectangles of the window surface through SDL's update.
  void send(const std::vector<PixelRect>& rects) override {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || rects.empty()) return;
    sent_.clear();
    for (const PixelRect& r : rects) sent_.push_back({r.x_px, r.y_px, r.width_px, r.height_px});
    if (shadow_)
      for (const SDL_Rect& r : sent_) {
        SDL_Rect from = r, onto = r;
        SDL_BlitSurface(shadow_, &from, surface, &onto);
      }
    SDL_UpdateWindowSurfaceRects(window_, sent_.data(), static_cast<int>(sent_.size()));
  }

  void send_whole() override {
    if (SDL_Surface* surface = SDL_GetWindowSurface(window_); surface && shadow_)
      SDL_BlitSurface(shadow_, nullptr, surface, nullptr);
    SDL_UpdateWindowSurface(window_);
  }

  bool has_smooth_stretch() const override { return true; }

  // The smooth fit is a linear stretch where the window surface has the frame's format, else
  // the nearest pixel.
  void draw_smooth(const PixelRect& onto) override {
    SDL_Surface* target = shadow_ ? shadow_ : SDL_GetWindowSurface(window_);
    if (!frame_ || !target) return;
    SDL_Rect to{onto.x_px, onto.y_px, onto.width_px, onto.height_px};
    if (shadow_ || SDL_SoftStretchLinear(frame_, nullptr, target, &to) != 0)
      SDL_BlitScaled(frame_, nullptr, target, &to);
  }

  bool initialised_ = false;
  SDL_Window* window_ = nullptr;
  std::chrono::steady_clock::time_point asked_;  // when take_input() last asked for events
  SDL_Surface* frame_ = nullptr;   // over the renderer's pixels, the source of the smooth stretch
  SDL_Surface* shadow_ = nullptr;  // drawn into where the window surface has another format
  std::vector<SDL_Rect> sent_;     // the rectangles of a send
  SDL_Rect windowed_{};            // the window's place and size before fullscreen
};

}  // namespace

}  // namespace platform

platform::Display* mirtavon_sdl_display(const platform::Machine& machine) {
  return new platform::SdlDisplay(machine);
}
