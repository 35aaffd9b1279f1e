// The one painter of every window (the SDL2 window, the X11 window, the web canvas): the
// adapter drawn by the Renderer into the window's surface where it changed, at the picture's
// placement (a whole scale, or stretched: 4:3, a sharp fit, a smooth fit where the window has
// one), the changed rectangles sent as the Pacer says, the wait for input that sends what is
// held when its time comes, the window following the picture's size (the cells' width and the
// aspect) and fitting its frame once the window system tells it.
//
// A window derives from WindowDisplay and supplies only what is its own: its events (taken in
// take_input() and handed over through input()'s add_ calls, a position through move_to()), a
// surface to draw into, the sending of rectangles of it, the waits on its window system, and
// its size, place and frame. It tells the painter when the window was resized or exposed.
//
//   refresh(): follow the picture --> Renderer::update(shown()) --> the changed cells
//              --> scale_into() / stretch_into() each into surface() --> send(rects), or held
//              while input streams in (Pacer::at_drawn) until the next send or its time
//   wait_for_input(): held input --> sleep_leaving_events(); else wait_for_events(), cut short
//              when what is held must be sent
#pragma once

#include <optional>
#include <vector>

#include "platform/displays/host_window.h"
#include "platform/displays/live_display.h"
#include "platform/displays/renderer.h"

namespace platform {

// A window's place on the screen and its size, in window units.
struct WindowRect {
  int x = 0, y = 0, width = 0, height = 0;
};

class WindowDisplay : public LiveDisplay {
 public:
  explicit WindowDisplay(const Machine& machine) : LiveDisplay(machine) {}

 protected:
  // ---- what a window supplies ----

  // True while the window is open and can be drawn.
  virtual bool opened() const = 0;
  // The window's size in its own units (the mouse's), and its drawable's in pixels.
  virtual host::Size window_units() = 0;
  virtual host::Size drawable_px() { return window_units(); }
  // The pixels to draw into, drawable_px() large, 0x00RRGGBB; `whole`: the picture is drawn
  // whole now, and the surface may have to take the window's new size. Nothing while there is
  // none.
  virtual std::optional<PixelTarget> surface(bool whole) = 0;
  // Sends rectangles of the surface to the window system, or the whole of it.
  virtual void send(const std::vector<PixelRect>& rects) = 0;
  virtual void send_whole() = 0;
  // The window has a smooth stretch of its own, for a fit asked for at no whole scale
  // (draw_smooth()); without one such a fit is drawn sharp (stretch_axis()).
  virtual bool has_smooth_stretch() const { return false; }
  // Draws the whole picture smoothly fitted into `onto` of the surface.
  virtual void draw_smooth(const PixelRect& onto) { (void)onto; }
  // The window draws the 4:3 stretch itself (the web page): the painter draws it unstretched.
  virtual bool stretches_itself() const { return false; }
  // Updates drawn while input streams in are gathered into fewer sends (each send wakes the
  // window system); false where a send costs nothing much.
  virtual bool gathers_sends() const { return true; }

  // Blocks until events come, end_request_fd() turns readable or timeout_ms has passed (with
  // no timeout, until one of the first two), taking none of them; true when events or an end
  // request ended it.
  virtual bool wait_for_events(std::optional<int> timeout_ms) = 0;
  // Sleeps timeout_ms, or until an end is asked for, leaving every event queued; by default a
  // poll() of the end request, a millisecond at least.
  virtual void sleep_leaving_events(int timeout_ms);

  // The picture's size changed (the window's frame of the renderer's pixels follows).
  virtual void on_new_picture() {}
  // The window keeps its size when the picture changes (fullscreen, maximised, or sized by
  // the page around it).
  virtual bool keeps_its_size() = 0;
  // Where the window is on the screen, and its size.
  virtual WindowRect geometry() = 0;
  // The size of the usable area a window's picture is sized for.
  virtual host::Size usable_size() = 0;
  // Gives the window a new place and size.
  virtual void move_window(const WindowRect& to) = 0;
  // The room the window's frame leaves in the usable area (where the inside of a window at
  // its top left would be, and its size), once the window system tells the frame; `known`
  // false where the usable area cannot be told.
  struct Room {
    bool known = false;
    int x = 0, y = 0;
    host::Size size;
  };
  virtual std::optional<Room> frame_room() { return std::nullopt; }
  // The room the inside of the window may take now: the usable area less the frame where the
  // window system has told it; by default usable_size() at an unknown place.
  virtual Room usable_room() { return {false, 0, 0, usable_size()}; }

  // ---- what the painter gives a window ----

  // Takes the picture that the cells' width and the aspect ask for now, before the window opens.
  void begin_picture();
  const host::Picture& picture() const { return picture_; }
  // The size a window opens at in `room` (its usable area, less the frame where known): the
  // scale chosen, else as place_screen() places the picture there.
  host::Size opening_size(host::Size room) const;
  // Where the picture sits in the window now.
  host::Placement placement();
  // The host pointer at a window position, handed over in the mouse's 640 x 400 space.
  void move_to(int window_x, int window_y);
  // The window's size changed, or it was put fullscreen: all is drawn anew.
  void window_resized() { resized_ = true; }
  // The window system lost what the window showed.
  void window_exposed() { exposed_ = true; }
  // The window system may have told the window's frame: the first time it does, a window
  // that opened at its own size (no scale chosen) and reaches past the room the frame leaves
  // takes the size it opens at there, centred; any other window is moved as far as it must be
  // for its frame to lie inside the usable area.
  void fit_frame();
  // The Renderer's pixels, the picture's screen wide.
  const uint32_t* frame_pixels() const { return renderer_.pixels(); }

  std::optional<int> ms_to_next_change() override { return ms_to_picture_change(); }

 private:
  void refresh() final;
  void wait_for_input(std::optional<int> timeout_ms) final;

  // The picture as the painter draws it: unstretched where the window stretches it itself.
  host::Picture drawn() const;
  void follow_picture();
  // Where the picture goes now; a stretched picture's pixels are mapped anew.
  void place();
  // True while the picture is drawn through across_ and down_: stretched to 4:3, fitted
  // sharply, or fitted where the window has no smooth stretch.
  bool stretching() const;
  // The pixels of the picture (from its top left) that show `box` of the frame.
  PixelRect shown_box(const PixelRect& box) const;
  void draw_box(const PixelTarget& target, const PixelRect& box, const PixelRect& out);
  void draw_whole(const PixelTarget& target);
  void send_held(uint64_t now);
  void send_all(uint64_t now);

  Renderer renderer_;            // the screen as the window shows it
  host::Picture picture_;        // the cells' width and aspect it was drawn in
  host::Placement placed_;       // where the whole frame was last drawn
  AxisStretch across_, down_;    // how a stretched picture's pixels map to the frame's
  std::vector<PixelRect> held_;  // surface rectangles drawn and not yet sent
  bool painted_ = false;         // the window has had a whole frame
  bool resized_ = false;
  bool exposed_ = false;
  bool framed_ = false;  // the window's frame has been known once (fit_frame())
  // Where the window's top-left was put last (follow_picture()), and where the user had it:
  // a window moved only to stay inside the usable area goes back to the user's place when a
  // later size fits there.
  std::optional<WindowRect> moved_to_;
  int anchor_x_ = 0, anchor_y_ = 0;
};

}  // namespace platform
