// The SDL2 window: the adapter in a resizable, high-DPI window, host mouse and keys fed into
// the drivers, and the pacing that keeps an idle program asleep.
//
// The window opens at the size that place_screen() gives the picture in the usable area of
// its display (or at the scale chosen), and shows the screen as place_screen() places it in
// its drawable whenever it is resized, maximised or fullscreen: the largest whole scale that
// fits, centred, where that fills most of the window's width or height, else fitted to the
// window with the aspect kept, sharp (whole pixels, then smoothly: stretch_axis()), or
// smoothly throughout where a fit is asked for. The drawable is the window surface, in the
// screen's own pixels on a high-DPI display, so the picture is as sharp as the screen.
// Alt+Enter and F11 switch to fullscreen and back. The scales count in the picture's shown
// size: 720 x 400 in 9-dot cells, 640 x 480 or 720 x 540 at 4:3 (cell_dots(), true_aspect());
// when either changes, the window takes a new size (size_for_picture()) and everything is
// drawn anew.
//
// Only the cells that show something else than at the last refresh are drawn (the Renderer
// finds them: text memory, font block 0, mode, cursor, blink setting and phases), scaled into
// the window surface and sent to the window system as a few small rectangles, so that a
// moving pointer or a blinking cursor costs a few cells and not a window; a smoothly fitted
// picture is drawn whole, a sharp fit or a picture stretched to 4:3 where the cells reach.
// Updates that follow one another within 16 ms are gathered into one send (SendPacer,
// send_pacer.h). Every call from the program first takes the waiting host events and
// refreshes. When the Pacer says the program has settled, the call sleeps until input comes,
// the next blink or cursor phase of something shown is due or an end is asked for by a
// signal; with nothing on screen to change, with no timeout.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/displays/live_display.h"
#include "platform/displays/renderer.h"
#include "platform/displays/sdl/host_input.h"
#include "platform/displays/sdl/module.h"
#include "platform/displays/sdl/send_pacer.h"

namespace platform {

namespace {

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

class SdlDisplay : public LiveDisplay {
 public:
  explicit SdlDisplay(const Machine& machine) : LiveDisplay(machine) {}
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
    picture_ = sdl::picture_for(cell_dots(), true_aspect());
    size_to_display();
    SDL_ShowWindow(window_);
    fit_frame();
    // The window surface is taken at the first frame.
    frame_ = make_frame();
    if (!frame_) return fail(why);
    system_ = sdl::window_system(window_);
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
    if (!window && initialised) SDL_Quit();  // a window that failed to open
  }

  void on_title(const std::string& title) override {
    if (!window_) return;
    SDL_SetWindowTitle(window_, title.c_str());
    sdl::set_x11_title(system_, title.c_str());
  }

  // The host cursor follows, so that the next host move continues from this pixel. It is
  // moved only while the window has the keyboard or the mouse, never pulled in from outside.
  void on_pointer_set(int x, int y) override {
    if (!window_ || !(SDL_GetWindowFlags(window_) & (SDL_WINDOW_INPUT_FOCUS | SDL_WINDOW_MOUSE_FOCUS)))
      return;
    sdl::Placement at = placement();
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
    sdl::Size size = sdl::opening_size(room.size, picture_);
    if (auto scale = window_choice().scale)
      size = {picture_.shown.width * *scale, picture_.shown.height * *scale};
    SDL_SetWindowSize(window_, size.width, size.height);
    if (room.known)
      SDL_SetWindowPosition(window_, room.x + std::max(0, (room.size.width - size.width) / 2),
                            room.y + std::max(0, (room.size.height - size.height) / 2));
  }

  // Shown, the window has its frame, which the window system tells only some time after: the
  // first time it is known, a window that reaches past the usable area with it takes the size
  // that fits inside (unless the scale was chosen), centred there.
  void fit_frame() {
    if (framed_ || window_choice().scale) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0 ||
        top + left + bottom + right == 0)
      return;
    framed_ = true;
    const Room room = usable_room();
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    if (!room.known || (width <= room.size.width && height <= room.size.height)) return;
    const sdl::Size size = sdl::opening_size(room.size, picture_);
    SDL_SetWindowSize(window_, size.width, size.height);
    SDL_SetWindowPosition(window_, room.x + std::max(0, (room.size.width - size.width) / 2),
                          room.y + std::max(0, (room.size.height - size.height) / 2));
  }

  // The part of the display the window is on that a window's inside may take: its usable
  // bounds less the window's frame; unknown (empty) where SDL cannot tell the display.
  struct Room {
    bool known = false;
    int x = 0, y = 0;  // where the inside of a window at its top left would be
    sdl::Size size;
  };
  Room usable_room() {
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
    const sdl::Size screen = picture_.screen;
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(renderer_.pixels()), screen.width,
                                              screen.height, 32, screen.width * sizeof(uint32_t),
                                              SDL_PIXELFORMAT_RGB888);
  }

  // The cells' width or the aspect changed since the last refresh: the frame takes the new
  // width, the window a new size on the same centre (unless it is fullscreen or maximised, or
  // the picture is fitted to it), and all is drawn anew. A window at a whole scale keeps that
  // scale where it still fits the usable area; otherwise it takes the size it would open at.
  void follow_picture() {
    const sdl::Picture now = sdl::picture_for(cell_dots(), true_aspect());
    if (now == picture_) return;
    const sdl::Picture was = std::exchange(picture_, now);
    if (frame_) SDL_FreeSurface(frame_);
    frame_ = make_frame();
    resized_ = true;
    if (window_choice().fit || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)))
      return;
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &width, &height);
    const sdl::Size size = sdl::size_for_picture({width, height}, was, now, usable_room().size);
    SDL_SetWindowSize(window_, size.width, size.height);
    SDL_SetWindowPosition(window_, x + (width - size.width) / 2, y + (height - size.height) / 2);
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
    resized_ = true;
  }

  bool fail(std::string& why) {
    why = SDL_GetError();
    close();
    return false;
  }

  // Sleeps until events come or timeout_ms has passed, leaving them for take_input(); while
  // holding, the events wait in SDL's queue (the base gives a timeout then). Rectangles still
  // held are sent when their time comes, and the sleep goes on.
  void wait_for_input(std::optional<int> timeout_ms) override {
    const uint64_t start = now_ms();
    const std::optional<int> due = send_pacer_.ms_to_due(start);
    if (input().holding()) {
      int sleep_ms = timeout_ms.value_or(kHeldSleepMs);
      if (due) sleep_ms = std::min(sleep_ms, *due);
      sdl::sleep_for(std::max(1, sleep_ms));
      if (const uint64_t now = now_ms(); send_pacer_.due(now)) send_held(now);
    } else {
      if (due && (!timeout_ms || *due < *timeout_ms)) {
        if (sdl::wait_for_events(system_, *due)) {
          asked_ = {};  // input first: the refresh after it sends what is held
          return;
        }
        send_held(now_ms());
        if (timeout_ms) timeout_ms = std::max(0, *timeout_ms - static_cast<int>(now_ms() - start));
      }
      sdl::wait_for_events(system_, timeout_ms);
    }
    asked_ = {};  // whatever ended the sleep is taken at once
  }

  // Takes the waiting events, up to and including a change of the buttons: the rest waits
  // until the program has had a frame to see that change (see LiveDisplay). SDL is pumped only
  // when events wait, and the window system is asked for them at most once a millisecond: the
  // program polls many times a frame, and each question costs a system call (a pump several)
  // even when nothing came. After a sleep it is asked at once.
  void take_input() override {
    if (input().holding()) return;
    auto now = std::chrono::steady_clock::now();
    if (now - asked_ < std::chrono::milliseconds(1) && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
    asked_ = now;
    if (!sdl::events_waiting(system_)) return;
    SDL_PumpEvents();
    SDL_Event event;
    while (!input().holding() && SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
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
        in.add_text(sdl::codes_for_text(event.text.text, SDL_GetModState()));
        break;
      case SDL_WINDOWEVENT:
        fit_frame();
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resized_ = true;
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED) exposed_ = true;
        break;
      default:
        break;
    }
  }

  // A window position into the mouse's 640 x 400 space.
  void move_to(int window_x, int window_y) {
    sdl::Placement at = placement();
    input().add_pointer(at.pixel_x(window_x), at.pixel_y(window_y));
  }

  // Where the screen sits in the window now. The drawable is the window surface, whose size
  // follows the window's (in the screen's pixels on a high-DPI display).
  sdl::Placement placement() {
    sdl::Size window;
    SDL_GetWindowSize(window_, &window.width, &window.height);
    sdl::Size drawable = window;
    if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) drawable = {surface->w, surface->h};
    return sdl::place_screen(window, drawable, window_choice().fit, picture_);
  }

  // Until the blink or cursor phase next changes, while something shown depends on one.
  std::optional<int> ms_to_next_change() override {
    return ms_to_picture_change();
  }

  // Draws into the window the cells that show something else than at the last refresh, each
  // run of them scaled (or stretched to 4:3) into the window surface, and sends them to the
  // window system as rectangles of their own. While input streams in, the SendPacer may hold
  // them; they go with a later send. The window surface is taken only for the first frame, and
  // of it only what the screen does not cover is cleared.
  void refresh() override {
    if (!window_) return;
    follow_picture();
    const uint64_t now = now_ms();
    const std::vector<PixelRect>& changed = renderer_.update(shown(), now, picture_.screen.width / kColumns);
    if (changed.empty() && !resized_ && !exposed_) {
      if (send_pacer_.due(now)) send_held(now);
      return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    // A smoothly fitted picture of square pixels has no whole pixels to update a rectangle of:
    // it is drawn whole. A stretched one (4:3 or a sharp fit) is drawn where its rectangles
    // reach.
    const bool whole = placed_.scale == 0 && !stretching();
    if (resized_ || !painted_ || (!changed.empty() && whole)) {
      place();
      surface = SDL_GetWindowSurface(window_);
      if (!surface) return;
      draw_whole(surface);
      send_whole(now);
    } else if (!changed.empty()) {
      const SDL_Rect window{0, 0, surface->w, surface->h};
      for (const PixelRect& box : changed) {
        const PixelRect out = shown_box(box);
        SDL_Rect onto{placed_.offset_x + out.x_px, placed_.offset_y + out.y_px, out.width_px, out.height_px};
        SDL_Rect shown;
        if (!SDL_IntersectRect(&onto, &window, &shown)) continue;
        draw_box(surface, box, out);
        held_.push_back(shown);
      }
      if (exposed_)
        send_whole(now);
      else if (!input_streaming() || send_pacer_.send_now(now))
        send_held(now);
    } else {
      send_whole(now);  // the window system lost what it showed
    }
    resized_ = exposed_ = false;
    painted_ = true;
    note_first_frame();
  }

  // Where the picture goes now; a stretched picture's pixels are mapped to the frame's anew.
  void place() {
    placed_ = placement();
    if (!stretching()) return;
    across_ = stretch_axis(picture_.screen.width, placed_.width_px);
    down_ = stretch_axis(picture_.screen.height, placed_.height_px);
  }

  // The pixels of the picture (from its top left) that show `box` of the frame.
  PixelRect shown_box(const PixelRect& box) const {
    if (stretching()) return stretched_box(across_, down_, box);
    const int scale = placed_.scale;
    return {box.x_px * scale, box.y_px * scale, box.width_px * scale, box.height_px * scale};
  }

  // `box` of the frame into the window surface, where it shows as `out` of the picture.
  void draw_box(SDL_Surface* surface, const PixelRect& box, const PixelRect& out) {
    if (stretching())
      draw_stretched(surface, out);
    else
      blit_scaled(surface, box);
  }

  // Sends the rectangles drawn since the last send.
  void send_held(uint64_t now) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    const int count = static_cast<int>(held_.size());
    if (surface && count > 0 && !sdl::send_rects(system_, surface, held_.data(), count))
      SDL_UpdateWindowSurfaceRects(window_, held_.data(), count);
    held_.clear();
    send_pacer_.sent(now);
  }

  // Sends the whole window surface, and with it whatever was held.
  void send_whole(uint64_t now) {
    SDL_UpdateWindowSurface(window_);
    held_.clear();
    send_pacer_.sent(now);
  }

  // True while the picture is drawn through across_ and down_: stretched to 4:3, or fitted
  // sharply to the window.
  bool stretching() const { return picture_.stretched() || placed_.sharp_fit(); }

  // The frame at its placement; of the rest of the window surface only what the picture does
  // not cover is cleared to black. The smooth fit is a linear stretch where the window surface
  // has the frame's format, else the nearest pixel.
  void draw_whole(SDL_Surface* surface) {
    SDL_Rect onto{placed_.offset_x, placed_.offset_y, placed_.width_px, placed_.height_px};
    clear_around(surface, onto);
    if (stretching())
      draw_stretched(surface, PixelRect{0, 0, placed_.width_px, placed_.height_px});
    else if (placed_.scale > 0)
      blit_scaled(surface, PixelRect{0, 0, picture_.screen.width, picture_.screen.height});
    else if (!frame_)
      return;
    else if (SDL_SoftStretchLinear(frame_, nullptr, surface, &onto) != 0)
      SDL_BlitScaled(frame_, nullptr, surface, &onto);
  }

  // `box` of the frame into the window surface at the whole scale of the placement: copied by
  // scale_into() where the surface has the frame's format, else by SDL's nearest-pixel blit.
  void blit_scaled(SDL_Surface* surface, const PixelRect& box) {
    const int scale = placed_.scale;
    if (surface->format->format == SDL_PIXELFORMAT_RGB888 && !SDL_MUSTLOCK(surface)) {
      PixelTarget target{static_cast<uint32_t*>(surface->pixels), surface->w, surface->h,
                         surface->pitch / static_cast<int>(sizeof(uint32_t))};
      scale_into(renderer_.pixels(), box, scale, target, placed_.offset_x, placed_.offset_y,
                 picture_.screen.width);
      return;
    }
    if (!frame_) return;
    SDL_Rect from{box.x_px, box.y_px, box.width_px, box.height_px};
    SDL_Rect onto{placed_.offset_x + box.x_px * scale, placed_.offset_y + box.y_px * scale,
                  box.width_px * scale, box.height_px * scale};
    SDL_BlitScaled(frame_, &from, surface, &onto);
  }

  // `out` of the stretched picture (4:3 or a sharp fit) into the window surface: straight into
  // it where it has the frame's format, else through a buffer of the frame's format that SDL
  // converts.
  void draw_stretched(SDL_Surface* surface, const PixelRect& out) {
    const uint32_t* screen = renderer_.pixels();
    const int screen_width = picture_.screen.width;
    if (surface->format->format == SDL_PIXELFORMAT_RGB888 && !SDL_MUSTLOCK(surface)) {
      PixelTarget target{static_cast<uint32_t*>(surface->pixels), surface->w, surface->h,
                         surface->pitch / static_cast<int>(sizeof(uint32_t))};
      stretch_into(screen, screen_width, across_, down_, out, target, placed_.offset_x, placed_.offset_y);
      return;
    }
    if (out.width_px <= 0 || out.height_px <= 0) return;
    stretched_.resize(static_cast<size_t>(out.width_px) * out.height_px);
    stretch_into(screen, screen_width, across_, down_, out,
                 PixelTarget{stretched_.data(), out.width_px, out.height_px, out.width_px}, -out.x_px,
                 -out.y_px);
    SDL_Surface* from =
        SDL_CreateRGBSurfaceWithFormatFrom(stretched_.data(), out.width_px, out.height_px, 32,
                                           out.width_px * sizeof(uint32_t), SDL_PIXELFORMAT_RGB888);
    if (!from) return;
    SDL_Rect onto{placed_.offset_x + out.x_px, placed_.offset_y + out.y_px, out.width_px, out.height_px};
    SDL_BlitSurface(from, nullptr, surface, &onto);
    SDL_FreeSurface(from);
  }

  // Clears the parts of the window surface outside `screen` (black bars beside or below it).
  static void clear_around(SDL_Surface* surface, const SDL_Rect& screen) {
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    const int right = screen.x + screen.w, bottom = screen.y + screen.h;
    const SDL_Rect bars[] = {{0, 0, surface->w, screen.y},
                             {0, bottom, surface->w, surface->h - bottom},
                             {0, screen.y, screen.x, screen.h},
                             {right, screen.y, surface->w - right, screen.h}};
    for (const SDL_Rect& bar : bars)
      if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, black);
  }

  bool initialised_ = false;
  SDL_Window* window_ = nullptr;
  sdl::WindowSystem system_;                     // what the waits ask whether events have come
  std::chrono::steady_clock::time_point asked_;  // when take_input() last asked it
  Renderer renderer_;                            // the screen as the window shows it
  SDL_Surface* frame_ = nullptr;  // over the renderer's pixels, the source of every blit into the window
  std::vector<SDL_Rect> held_;    // window rectangles drawn and not yet sent
  sdl::SendPacer send_pacer_;     // when drawn rectangles go to the window system
  sdl::Placement placed_;         // where the whole frame was last drawn
  sdl::Picture picture_;          // the cells' width and aspect it was drawn in
  AxisStretch across_, down_;     // how a stretched picture's pixels map to the frame's
  std::vector<uint32_t> stretched_;  // stretched pixels on their way to a surface of another format
  bool painted_ = false;          // the window has had a whole frame
  SDL_Rect windowed_{};           // the window's place and size before fullscreen
  bool framed_ = false;           // the window's frame has been known once (fit_frame())
  bool resized_ = false;
  bool exposed_ = false;
};

}  // namespace

}  // namespace platform

platform::Display* mirtavon_sdl_display(const platform::Machine& machine) {
  return new platform::SdlDisplay(machine);
}
