// The X11 window drawn straight through the X protocol, with no toolkit to start: the adapter
// in a resizable window, drawn by the painter of every window (window/window_display.h), the
// host mouse and keys handed over to the drivers. The connection, the window and its
// properties are a handful of requests sent in one go; the only round trip before the first
// frame collects their answers.
//
// The window's image is in shared memory (MIT-SHM) where the server has it: small rectangles
// go as image data in the request itself, large ones from the shared image. Alt+Enter and F11
// ask the window manager for fullscreen and back. The waits are a poll() on the connection and
// the end request.
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/displays/host_window.h"
#include "platform/displays/renderer.h"
#include "platform/displays/window/window_display.h"
#include "platform/displays/xcb/keyboard.h"
#include "platform/displays/xcb/module.h"

namespace platform {

namespace {

// The most pixels sent as image data in one update; beyond this shared memory costs less.
constexpr long kMostSentPixels = 64 * 1024;

// The atoms the window names, interned together at start.
enum Atom {
  wm_protocols,
  wm_delete_window,
  net_wm_name,
  utf8_string,
  net_wm_pid,
  net_wm_state,
  net_wm_state_fullscreen,
  net_wm_state_maximized_vert,
  net_wm_state_maximized_horz,
  net_workarea,
  net_frame_extents,
  atom_count
};
constexpr const char* kAtomNames[atom_count] = {"WM_PROTOCOLS",
                                                "WM_DELETE_WINDOW",
                                                "_NET_WM_NAME",
                                                "UTF8_STRING",
                                                "_NET_WM_PID",
                                                "_NET_WM_STATE",
                                                "_NET_WM_STATE_FULLSCREEN",
                                                "_NET_WM_STATE_MAXIMIZED_VERT",
                                                "_NET_WM_STATE_MAXIMIZED_HORZ",
                                                "_NET_WORKAREA",
                                                "_NET_FRAME_EXTENTS"};

// The driver's button bits: left 0, right 1, middle 2; other host buttons are not reported.
uint16_t button_bit(uint8_t button) {
  switch (button) {
    case 1:
      return 1;
    case 3:
      return 2;
    case 2:
      return 4;
    default:
      return 0;
  }
}

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

class XcbDisplay : public WindowDisplay {
 public:
  explicit XcbDisplay(const Machine& machine) : WindowDisplay(machine) {}
  ~XcbDisplay() override { close(); }

  bool open(std::string& why) override {
    int screen_number = 0;
    conn_ = xcb_connect(nullptr, &screen_number);
    if (xcb_connection_has_error(conn_)) return fail(why, "cannot connect to the X server");
    screen_ = screen_of(screen_number);
    if (!screen_ || !true_colour())
      return fail(why, "the X screen has no 24-bit TrueColor visual in 32-bit pixels");
    xcb_prefetch_extension_data(conn_, &xcb_shm_id);
    xcb_prefetch_maximum_request_length(conn_);
    xcb_intern_atom_cookie_t atom_cookies[atom_count];
    for (int n = 0; n < atom_count; ++n)
      atom_cookies[n] =
          xcb_intern_atom(conn_, 0, static_cast<uint16_t>(std::strlen(kAtomNames[n])), kAtomNames[n]);
    auto keymap_cookie = ask_keyboard_mapping();
    auto modmap_cookie = xcb_get_modifier_mapping(conn_);
    for (int n = 0; n < atom_count; ++n) {
      xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(conn_, atom_cookies[n], nullptr);
      atoms_[n] = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
      free(reply);
    }
    begin_picture();
    create_window();
    read_keyboard(keymap_cookie, modmap_cookie);
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(conn_, &xcb_shm_id);
    shm_usable_ = shm && shm->present;
    max_request_bytes_ = static_cast<long>(xcb_get_maximum_request_length(conn_)) * 4;
    if (xcb_connection_has_error(conn_)) return fail(why, "the X connection failed");
    return true;
  }

  // Gives the window back. Once a window is open, close() comes only right before the process
  // ends (or from a crash), so the window and the shared image go with the connection that
  // the exit closes (the image is marked for removal as soon as it is attached): nothing is
  // asked of the server here, nor freed.
  void close() override { window_ = 0; }

  void on_title(const std::string& title) override {
    if (!window_) return;
    const auto length = static_cast<uint32_t>(title.size());
    xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, window_, atoms_[net_wm_name], atoms_[utf8_string], 8,
                        length, title.data());
    xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, atoms_[utf8_string], 8,
                        length, title.data());
    xcb_flush(conn_);
  }

  // The host pointer follows, so that the next host move continues from this pixel; only
  // while the window has the keyboard or the pointer, never pulled in from outside.
  void on_pointer_set(int x, int y) override {
    if (!window_ || !(focused_ || pointer_in_)) return;
    host::Placement at = placement();
    xcb_warp_pointer(conn_, XCB_NONE, window_, 0, 0, 0, 0, static_cast<int16_t>(at.window_x(x)),
                     static_cast<int16_t>(at.window_y(y)));
    xcb_flush(conn_);
  }

 private:
  // A window that failed to open gives its connection back at once.
  bool fail(std::string& why, const char* reason) {
    why = reason;
    if (conn_) xcb_disconnect(std::exchange(conn_, nullptr));
    window_ = 0;
    return false;
  }

  xcb_screen_t* screen_of(int number) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn_));
    for (; it.rem; --number, xcb_screen_next(&it))
      if (number == 0) return it.data;
    return nullptr;
  }

  // The renderer's 0x00RRGGBB pixels go to the server as they are: the root visual must be
  // TrueColor with those masks, its depth kept in 32-bit pixels in this machine's byte order.
  bool true_colour() {
    const xcb_setup_t* setup = xcb_get_setup(conn_);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
    bool bits32 = false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
      if (it.data->depth == screen_->root_depth) bits32 = it.data->bits_per_pixel == 32;
    if (!bits32) return false;
    for (auto depths = xcb_screen_allowed_depths_iterator(screen_); depths.rem; xcb_depth_next(&depths))
      for (auto v = xcb_depth_visuals_iterator(depths.data); v.rem; xcb_visualtype_next(&v))
        if (v.data->visual_id == screen_->root_visual)
          return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xff0000 &&
                 v.data->green_mask == 0xff00 && v.data->blue_mask == 0xff;
    return false;
  }

  // The usable area of the screen: the window manager's work area, else the whole screen.
  Rect usable_area() {
    Rect area{0, 0, screen_->width_in_pixels, screen_->height_in_pixels};
    auto cookie = xcb_get_property(conn_, 0, screen_->root, atoms_[net_workarea], XCB_ATOM_CARDINAL, 0, 4);
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(conn_, cookie, nullptr)) {
      if (reply->format == 32 && xcb_get_property_value_length(reply) >= 16) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        if (v[2] > 0 && v[3] > 0)
          area = {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                  static_cast<int>(v[3])};
      }
      free(reply);
    }
    return area;
  }

  // The window at its size (the scale chosen, else the size its picture opens at in the usable
  // area: opening_size()), centred there, black, with no pointer drawn over it; named, classed,
  // closable through the window manager, and mapped.
  void create_window() {
    const Rect usable = usable_area();
    size_ = opening_size({usable.width, usable.height});
    const int x = usable.x + std::max(0, (usable.width - size_.width) / 2);
    const int y = usable.y + std::max(0, (usable.height - size_.height) / 2);
    cursor_ = blank_cursor();
    window_ = xcb_generate_id(conn_);
    const uint32_t values[] = {
        screen_->black_pixel, XCB_GRAVITY_NORTH_WEST,
        XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_KEY_PRESS |
            XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
            XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_ENTER_WINDOW |
            XCB_EVENT_MASK_LEAVE_WINDOW | XCB_EVENT_MASK_PROPERTY_CHANGE,
        cursor_};
    xcb_create_window(conn_, XCB_COPY_FROM_PARENT, window_, screen_->root, static_cast<int16_t>(x),
                      static_cast<int16_t>(y), static_cast<uint16_t>(size_.width),
                      static_cast<uint16_t>(size_.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen_->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_BIT_GRAVITY | XCB_CW_EVENT_MASK | XCB_CW_CURSOR, values);
    set_properties(x, y);
    gc_ = xcb_generate_id(conn_);
    const uint32_t no_exposures = 0;
    xcb_create_gc(conn_, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &no_exposures);
    xcb_map_window(conn_, window_);
    xcb_flush(conn_);
  }

  void set_properties(int x, int y) {
    auto set = [this](xcb_atom_t property, xcb_atom_t type, int format, uint32_t count, const void* data) {
      xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, window_, property, type, static_cast<uint8_t>(format),
                          count, data);
    };
    static constexpr char kName[] = "MIRTAVON";
    set(XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, sizeof kName - 1, kName);
    set(atoms_[net_wm_name], atoms_[utf8_string], 8, sizeof kName - 1, kName);
    static constexpr char kClass[] = "mirtavon\0mirtavon";
    set(XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof kClass, kClass);
    const uint32_t protocols[] = {atoms_[wm_delete_window]};
    set(atoms_[wm_protocols], XCB_ATOM_ATOM, 32, 1, protocols);
    const uint32_t pid = static_cast<uint32_t>(getpid());
    set(atoms_[net_wm_pid], XCB_ATOM_CARDINAL, 32, 1, &pid);
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0)
      set(XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8, static_cast<uint32_t>(std::strlen(host)), host);
    // WM_NORMAL_HINTS: the position and size are the program's own (USPosition, USSize).
    uint32_t hints[18] = {};
    hints[0] = 1 | 2;
    hints[1] = static_cast<uint32_t>(x);
    hints[2] = static_cast<uint32_t>(y);
    hints[3] = static_cast<uint32_t>(size_.width);
    hints[4] = static_cast<uint32_t>(size_.height);
    set(XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
  }

  // A cursor of no pixels: the program draws its own pointer.
  xcb_cursor_t blank_cursor() {
    const xcb_pixmap_t pixmap = xcb_generate_id(conn_);
    xcb_create_pixmap(conn_, 1, pixmap, screen_->root, 1, 1);
    const xcb_cursor_t cursor = xcb_generate_id(conn_);
    xcb_create_cursor(conn_, cursor, pixmap, pixmap, 0, 0, 0, 0, 0, 0, 0, 0);
    xcb_free_pixmap(conn_, pixmap);
    return cursor;
  }

  xcb_get_keyboard_mapping_cookie_t ask_keyboard_mapping() {
    const xcb_setup_t* setup = xcb_get_setup(conn_);
    return xcb_get_keyboard_mapping(conn_, setup->min_keycode,
                                    static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1));
  }

  void read_keyboard(xcb_get_keyboard_mapping_cookie_t keymap_cookie,
                     xcb_get_modifier_mapping_cookie_t modmap_cookie) {
    keys_ = {};
    keys_.min_keycode = xcb_get_setup(conn_)->min_keycode;
    if (auto* reply = xcb_get_keyboard_mapping_reply(conn_, keymap_cookie, nullptr)) {
      keys_.per_keycode = reply->keysyms_per_keycode;
      const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
      keys_.syms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply));
      free(reply);
    }
    auto* reply = xcb_get_modifier_mapping_reply(conn_, modmap_cookie, nullptr);
    if (!reply) return;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
    const int per = reply->keycodes_per_modifier;
    for (int mod = 3; mod < 8; ++mod)  // Mod1..Mod5
      for (int n = 0; n < per; ++n) {
        const uint32_t sym = keys_.sym(codes[mod * per + n], 0);
        if (sym == 0xfe03 || sym == 0xff7e) keys_.level3_mask = static_cast<uint16_t>(1 << mod);  // AltGr
        if (sym == 0xff7f) keys_.num_lock_mask = static_cast<uint16_t>(1 << mod);                 // Num_Lock
        if (sym == 0xffe9 || sym == 0xffea) keys_.alt_mask = static_cast<uint16_t>(1 << mod);  // Alt_L, Alt_R
      }
    free(reply);
  }

  // ---- Input ----

  // The next event: one already read, else one from xcb's queue, else (when `read`) from the
  // connection; null when there is none.
  xcb_generic_event_t* next_event(bool read) {
    if (!pending_) pending_ = read ? xcb_poll_for_event(conn_) : xcb_poll_for_queued_event(conn_);
    return pending_;
  }
  void drop_event() { free(std::exchange(pending_, nullptr)); }

  // Takes the waiting events, up to and including a change of the buttons; the rest wait in
  // the queue until the program has had a frame to see that change (see LiveDisplay). The
  // connection is read at most once a millisecond; after a sleep at once.
  void take_input() override {
    if (!window_ || holding()) return;
    auto now = std::chrono::steady_clock::now();
    const bool read = now - asked_ >= std::chrono::milliseconds(1);
    if (read) asked_ = now;
    while (!holding() && next_event(read)) {
      xcb_generic_event_t* event = std::exchange(pending_, nullptr);
      handle(event);
      free(event);
    }
  }

  void handle(xcb_generic_event_t* event) {
    Input& in = input();
    switch (event->response_type & 0x7f) {
      case XCB_CLIENT_MESSAGE: {
        auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
        if (message->type == atoms_[wm_protocols] && message->data.data32[0] == atoms_[wm_delete_window])
          in.add_quit();
        break;
      }
      case XCB_MOTION_NOTIFY: {
        auto* motion = reinterpret_cast<xcb_motion_notify_event_t*>(event);
        move_to(motion->event_x, motion->event_y);
        break;
      }
      case XCB_BUTTON_PRESS:
      case XCB_BUTTON_RELEASE: {
        auto* button = reinterpret_cast<xcb_button_press_event_t*>(event);
        const bool press = (event->response_type & 0x7f) == XCB_BUTTON_PRESS;
        if (button->detail == 4 || button->detail == 5) {  // the wheel, away from the user and toward
          if (press) in.add_wheel(button->detail == 4 ? -1 : 1);
          break;
        }
        if (!button_bit(button->detail)) break;
        move_to(button->event_x, button->event_y);
        in.add_button(button_bit(button->detail), press);
        break;
      }
      case XCB_KEY_PRESS:
        press_key(*reinterpret_cast<xcb_key_press_event_t*>(event));
        break;
      case XCB_KEY_RELEASE:
        release_key(*reinterpret_cast<xcb_key_release_event_t*>(event));
        break;
      case XCB_CONFIGURE_NOTIFY: {
        auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
        if (configure->window == window_ &&
            (configure->width != size_.width || configure->height != size_.height)) {
          size_ = {configure->width, configure->height};
          window_resized();
        }
        break;
      }
      case XCB_PROPERTY_NOTIFY: {
        auto* property = reinterpret_cast<xcb_property_notify_event_t*>(event);
        if (property->window == window_ && property->atom == atoms_[net_frame_extents]) fit_frame();
        break;
      }
      case XCB_EXPOSE:
        window_exposed();
        break;
      case XCB_MAPPING_NOTIFY:  // the keyboard was mapped anew (a layout chosen, a tool typing)
        read_keyboard(ask_keyboard_mapping(), xcb_get_modifier_mapping(conn_));
        break;
      case XCB_FOCUS_IN:
      case XCB_FOCUS_OUT:
        focused_ = (event->response_type & 0x7f) == XCB_FOCUS_IN;
        break;
      case XCB_ENTER_NOTIFY:
      case XCB_LEAVE_NOTIFY:
        pointer_in_ = (event->response_type & 0x7f) == XCB_ENTER_NOTIFY;
        break;
      default:
        break;
    }
  }

  void press_key(const xcb_key_press_event_t& key) {
    const bool repeat = key.detail == down_key_;
    down_key_ = key.detail;
    const xcb::KeyPress pressed = xcb::read_press(keys_, key.detail, key.state);
    if (host::toggles_fullscreen(pressed.press)) {
      if (!repeat) toggle_fullscreen();
    } else if (auto code = host::key_for_press(pressed.press)) {
      input().add_key(*code);
    } else if (!pressed.text.empty()) {
      input().add_text(host::typed_text(pressed.text.c_str(), pressed.press.mods));
    }
  }

  // A release that the server's autorepeat follows at once with a press of the same key at
  // the same time is no release: the key repeats.
  void release_key(const xcb_key_release_event_t& key) {
    xcb_generic_event_t* next = next_event(false);
    if (next && (next->response_type & 0x7f) == XCB_KEY_PRESS) {
      const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(next);
      if (press->detail == key.detail && press->time == key.time) return;
    }
    if (down_key_ == key.detail) down_key_ = 0;
  }

  bool opened() const override { return window_ != 0; }
  host::Size window_units() override { return size_; }

  // What was drawn goes to the server before any sleep: also while a button change is held
  // back, when the wait does not look at the connection (a grid edit shows at once).
  void sleep_leaving_events(int timeout_ms) override {
    if (conn_) xcb_flush(conn_);
    WindowDisplay::sleep_leaving_events(timeout_ms);
    asked_ = {};
  }

  // Whatever ended the wait is taken at once.
  bool wait_for_events(std::optional<int> timeout_ms) override {
    asked_ = {};
    if (!conn_) return false;
    xcb_flush(conn_);
    if (next_event(false) || server_lost()) return true;
    pollfd fds[2] = {{xcb_get_file_descriptor(conn_), POLLIN, 0}, {end_request_fd(), POLLIN, 0}};
    const bool woken = poll(fds, 2, timeout_ms.value_or(-1)) > 0;
    if (fds[0].revents & (POLLHUP | POLLERR)) {
      next_event(true);  // the read that finds the connection broken
      server_lost();
    }
    return woken;
  }

  // Whether the X server has gone (it ended, or the connection broke). The program then ends
  // as on a hang-up, its unsaved changes in the rescue file, rather than wait again and again
  // on a connection that will answer no more.
  bool server_lost() {
    if (!xcb_connection_has_error(conn_)) return false;
    if (!lost_) {
      lost_ = true;
      raise(SIGHUP);
    }
    return true;
  }

  // ---- Fullscreen and the picture's size ----

  // Whether the window manager shows the window fullscreen or maximised.
  bool filling_screen() {
    bool filling = false;
    auto cookie = xcb_get_property(conn_, 0, window_, atoms_[net_wm_state], XCB_ATOM_ATOM, 0, 32);
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(conn_, cookie, nullptr)) {
      const auto* states = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
      const int count = xcb_get_property_value_length(reply) / 4;
      for (int n = 0; n < count; ++n)
        filling |= states[n] == atoms_[net_wm_state_fullscreen] ||
                   states[n] == atoms_[net_wm_state_maximized_vert] ||
                   states[n] == atoms_[net_wm_state_maximized_horz];
      free(reply);
    }
    return filling;
  }

  // Asks the window manager for fullscreen, or back to the window's size and place before it,
  // set again on leaving for window managers that do not restore them. With no window manager
  // (a bare X server) the window keeps its size.
  void toggle_fullscreen() {
    fullscreen_ = !fullscreen_;
    if (fullscreen_) {
      windowed_ = window_geometry();
      windowed_frame_ = frame().value_or(Frame{});  // fullscreen, the window may have none
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window_;
    message.type = atoms_[net_wm_state];
    message.data.data32[0] = fullscreen_ ? 1 : 0;  // _NET_WM_STATE_ADD, _REMOVE
    message.data.data32[1] = atoms_[net_wm_state_fullscreen];
    message.data.data32[3] = 1;  // from an application
    xcb_send_event(conn_, 0, screen_->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    if (!fullscreen_ && windowed_.width > 0) configure(windowed_, windowed_frame_);
    xcb_flush(conn_);
  }

  // The window manager's frame around the window, as _NET_FRAME_EXTENTS tells it once the
  // window is shown: left, right, top, bottom.
  struct Frame {
    int left = 0, right = 0, top = 0, bottom = 0;
  };
  std::optional<Frame> frame() {
    auto cookie = xcb_get_property(conn_, 0, window_, atoms_[net_frame_extents], XCB_ATOM_CARDINAL, 0, 4);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(conn_, cookie, nullptr);
    if (!reply) return std::nullopt;
    uint32_t extents[4] = {};
    const bool known = reply->format == 32 && xcb_get_property_value_length(reply) >= 16;
    if (known) std::memcpy(extents, xcb_get_property_value(reply), sizeof extents);
    free(reply);
    if (!known) return std::nullopt;
    return Frame{static_cast<int>(extents[0]), static_cast<int>(extents[1]), static_cast<int>(extents[2]),
                 static_cast<int>(extents[3])};
  }

  // The usable area less `with`.
  Room room_inside(const Frame& with) {
    const Rect usable = usable_area();
    return Room{true,
                usable.x + with.left,
                usable.y + with.top,
                {usable.width - with.left - with.right, usable.height - with.top - with.bottom}};
  }

  std::optional<Room> frame_room() override {
    const std::optional<Frame> known = frame();
    if (!known) return std::nullopt;
    return room_inside(*known);
  }
  Room usable_room() override { return room_inside(frame().value_or(Frame{})); }

  WindowRect geometry() override {
    const Rect at = window_geometry();
    return {at.x, at.y, at.width, at.height};
  }
  bool keeps_its_size() override { return filling_screen(); }
  host::Size usable_size() override { return usable_room().size; }
  void move_window(const WindowRect& to) override {
    configure(Rect{to.x, to.y, to.width, to.height}, frame().value_or(Frame{}));
    xcb_flush(conn_);
  }

  // Where the window is on the screen, and its size.
  Rect window_geometry() {
    Rect at{0, 0, size_.width, size_.height};
    auto cookie = xcb_translate_coordinates(conn_, window_, screen_->root, 0, 0);
    if (auto* reply = xcb_translate_coordinates_reply(conn_, cookie, nullptr)) {
      at.x = reply->dst_x;
      at.y = reply->dst_y;
      free(reply);
    }
    return at;
  }

  // Gives the window the place and size of `to` (where its inside goes) in a frame `around`
  // it. The window's gravity is NorthWest, so a window manager places the outer top left of
  // its frame at the position asked for: the inside's place less the frame's left and top.
  void configure(const Rect& to, const Frame& around) {
    const uint32_t values[] = {static_cast<uint32_t>(to.x - around.left),
                               static_cast<uint32_t>(to.y - around.top), static_cast<uint32_t>(to.width),
                               static_cast<uint32_t>(to.height)};
    xcb_configure_window(
        conn_, window_,
        XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
        values);
  }

  // ---- Drawing ----

  // The window's image; for a whole picture at the window's size now.
  std::optional<PixelTarget> surface(bool whole) override {
    if (whole) {
      if (!make_image()) return std::nullopt;
    } else {
      settle_shared_image();
    }
    if (!image_) return std::nullopt;
    return PixelTarget{image_, size_.width, size_.height, size_.width};
  }

  // The window's image at the window's size: in shared memory where the server has MIT-SHM
  // and can attach it, else in the program's own memory.
  bool make_image() {
    const size_t pixels = static_cast<size_t>(std::max(1, size_.width)) * std::max(1, size_.height);
    if (image_ && image_pixels_ == pixels) {
      settle_shared_image();
      return true;
    }
    release_image();
    image_pixels_ = pixels;
    if (shm_usable_ && attach_shared(pixels * sizeof(uint32_t))) return true;
    own_image_.assign(pixels, 0);
    image_ = own_image_.data();
    return true;
  }

  bool attach_shared(size_t bytes) {
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return shm_usable_ = false;
    void* memory = shmat(id, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
      shmctl(id, IPC_RMID, nullptr);
      return shm_usable_ = false;
    }
    shm_seg_ = xcb_generate_id(conn_);
    xcb_generic_error_t* error = xcb_request_check(conn_, xcb_shm_attach_checked(conn_, shm_seg_, id, 0));
    shmctl(id, IPC_RMID, nullptr);  // gone once both sides have let go of it
    if (error) {
      free(error);
      shmdt(memory);
      shm_seg_ = 0;
      return shm_usable_ = false;
    }
    image_ = static_cast<uint32_t*>(memory);
    return true;
  }

  void release_image() {
    settle_shared_image();
    if (shm_seg_) {
      if (conn_) xcb_shm_detach(conn_, shm_seg_);
      shmdt(image_);
      shm_seg_ = 0;
    }
    image_ = nullptr;
    own_image_.clear();
  }

  // Before the shared image is written again, the server has read what it was asked to.
  void settle_shared_image() {
    if (!shm_pending_ || !conn_) return;
    shm_pending_ = false;
    free(xcb_get_input_focus_reply(conn_, shm_sync_, nullptr));
  }

  // Sends rectangles of the image: from shared memory when they are large, else as image data.
  void send(const std::vector<PixelRect>& rects) override {
    long pixels = 0;
    for (const PixelRect& r : rects) pixels += static_cast<long>(r.width_px) * r.height_px;
    const bool shared = shm_seg_ && pixels > kMostSentPixels;
    for (const PixelRect& r : rects) send_rect({r.x_px, r.y_px, r.width_px, r.height_px}, shared);
    if (shared) mark_shared_read();
    xcb_flush(conn_);
  }

  void send_whole() override { send({PixelRect{0, 0, size_.width, size_.height}}); }

  void mark_shared_read() {
    shm_sync_ = xcb_get_input_focus(conn_);
    shm_pending_ = true;
  }

  // One rectangle of the image: from shared memory, or as image data in bands of rows that
  // each fit one request.
  void send_rect(const Rect& r, bool shared) {
    if (shared) {
      xcb_shm_put_image(conn_, window_, gc_, static_cast<uint16_t>(size_.width),
                        static_cast<uint16_t>(size_.height), static_cast<uint16_t>(r.x),
                        static_cast<uint16_t>(r.y), static_cast<uint16_t>(r.width),
                        static_cast<uint16_t>(r.height), static_cast<int16_t>(r.x), static_cast<int16_t>(r.y),
                        screen_->root_depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, shm_seg_, 0);
      return;
    }
    const long row_bytes = static_cast<long>(r.width) * 4;
    const int band = static_cast<int>(std::max(1L, (max_request_bytes_ - 64) / row_bytes));
    for (int top = r.y; top < r.y + r.height; top += band) {
      const int rows = std::min(band, r.y + r.height - top);
      rows_.resize(static_cast<size_t>(r.width) * rows);
      for (int y = 0; y < rows; ++y)
        std::memcpy(&rows_[static_cast<size_t>(y) * r.width],
                    image_ + static_cast<size_t>(top + y) * size_.width + r.x,
                    static_cast<size_t>(row_bytes));
      xcb_put_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, static_cast<uint16_t>(r.width),
                    static_cast<uint16_t>(rows), static_cast<int16_t>(r.x), static_cast<int16_t>(top), 0,
                    screen_->root_depth, static_cast<uint32_t>(row_bytes * rows),
                    reinterpret_cast<const uint8_t*>(rows_.data()));
    }
  }

  xcb_connection_t* conn_ = nullptr;
  xcb_screen_t* screen_ = nullptr;
  xcb_window_t window_ = 0;
  xcb_gcontext_t gc_ = 0;
  xcb_cursor_t cursor_ = 0;
  xcb_atom_t atoms_[atom_count]{};
  xcb::KeyboardMap keys_;
  xcb_generic_event_t* pending_ = nullptr;       // an event read and not yet handled
  bool lost_ = false;                            // the X server has gone, the hang-up raised
  std::chrono::steady_clock::time_point asked_;  // when take_input() last read the connection
  uint8_t down_key_ = 0;                         // the key last pressed, while it is held
  host::Size size_;                              // the window's size
  bool focused_ = false, pointer_in_ = false;
  bool fullscreen_ = false;
  Rect windowed_;         // the window's place and size before fullscreen
  Frame windowed_frame_;  // and its frame then

  uint32_t* image_ = nullptr;  // the window's pixels, size_.width a row
  size_t image_pixels_ = 0;
  std::vector<uint32_t> own_image_;
  std::vector<uint32_t> rows_;  // a band of a rectangle on its way into a request
  bool shm_usable_ = false;
  xcb_shm_seg_t shm_seg_ = 0;
  xcb_get_input_focus_cookie_t shm_sync_{};  // answered once the server has read the shared image
  bool shm_pending_ = false;
  long max_request_bytes_ = 256 * 1024;
};

}  // namespace

}  // namespace platform

platform::Display* mirtavon_xcb_display(const platform::Machine& machine) {
  return new platform::XcbDisplay(machine);
}
