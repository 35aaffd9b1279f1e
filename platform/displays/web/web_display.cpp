// The web display: the adapter in a <canvas> of the page, the page's mouse, wheel and keys fed
// into the drivers, and sleeps that hand control back to the browser.
//
// The program runs as one long call of the page, made resumable by ASYNCIFY: every sleep
// (page_wait) unwinds to the browser and comes back when the page has queued input or
// the time is up. The page never calls into the program; each of its requests (a pointer
// moved, a key, a button, the page hidden) waits in its queue until take_input() reads it.
//
// The painter of every window (window/window_display.h) draws only the cells that changed,
// into a surface of the renderer's own size (640 or 720 x 400), each rectangle sent at once
// into the page's picture; the page shows it at a whole number of device pixels a pixel, or
// fitted sharply to the browser window, and stretched to 4:3 when true aspect is asked for
// (page.js).
#include <emscripten.h>

#include <string>
#include <vector>

#include "platform/displays/display.h"
#include "platform/displays/renderer.h"
#include "platform/displays/web/page_input.h"
#include "platform/displays/window/window_display.h"
#include "platform/platform.h"

namespace platform {

namespace {

// The kinds of request the page queues (page.js, PageHost.queue); the fields after the kind.
enum class Request {
  none = 0,
  pointer = 1,  // x, y: the canvas pixel under the pointer
  button = 2,   // bit, down, x, y
  wheel = 3,    // the distance scrolled toward the user in hundredths, WheelEvent.deltaMode
  key = 4,      // ctrl, alt; the text: KeyboardEvent.key
  hidden = 5,   // the page was hidden: its unsaved font is kept
};

constexpr int kFields = 4;
constexpr int kKeyNameBytes = 32;

// The longest the program runs before it gives the browser a turn to show the canvas and
// take input, when it never sleeps on its own (a long operation).
constexpr uint64_t kLongestRunMs = 50;

// clang-format off
EM_JS(int, page_next_request, (int* fields, char* text, int text_bytes), {
  const request = Module.host.next();
  if (!request) return 0;
  request.fields.forEach((field, n) => { HEAP32[(fields >> 2) + n] = field; });
  stringToUTF8(request.text || "", text, text_bytes);
  return request.kind;
});
EM_ASYNC_JS(void, page_wait, (int timeout_ms), {
  await Module.host.wait(timeout_ms);
});
EM_JS(void, page_picture, (int width, int height, int shown_height), {
  Module.host.picture(width, height, shown_height);
});
EM_JS(void, page_draw, (const uint32_t* pixels, int width, int x, int y, int w, int h), {
  Module.host.draw(HEAPU32, pixels >> 2, width, x, y, w, h);
});
EM_JS(void, page_title, (const char* title), {
  Module.host.title(UTF8ToString(title));
});
EM_JS(void, page_keep_begin, (), {
  Module.host.keepBegin();
});
EM_JS(void, page_keep_end, (), {
  Module.host.keepEnd();
});
EM_ASYNC_JS(void, page_end, (), {
  await Module.host.end();
});
// clang-format on

// The driver's button bits of the page's buttons (MouseEvent.button): left 0, middle 1, right 2.
uint16_t button_bit(int button) {
  switch (button) {
    case 0:
      return 1;
    case 1:
      return 4;
    case 2:
      return 2;
    default:
      return 0;
  }
}

class WebDisplay : public WindowDisplay {
 public:
  explicit WebDisplay(const Machine& machine) : WindowDisplay(machine) {}

  bool open(std::string& why) override {
    (void)why;
    begin_picture();
    open_ = true;
    return true;
  }

  // The page shows that the program has ended, once its files are stored.
  void close() override {
    if (!open_) return;
    open_ = false;
    page_end();
  }

  void on_title(const std::string& title) override { page_title(title.c_str()); }

 private:
  bool showing() const override { return open_; }
  bool opened() const override { return open_; }

  // Takes the page's requests, up to and including a change of the buttons (see LiveDisplay).
  // A program that has run for kLongestRunMs without a sleep first lets the browser run.
  void take_input() override {
    if (now_ms() - returned_ms_ >= kLongestRunMs) wait(0);
    int fields[kFields];
    char text[kKeyNameBytes];
    while (!holding()) {
      const auto request = static_cast<Request>(page_next_request(fields, text, kKeyNameBytes));
      if (request == Request::none) return;
      handle(request, fields, text);
    }
  }

  void handle(Request request, const int* fields, const char* text) {
    Input& in = input();
    switch (request) {
      case Request::pointer:
        move_pointer(fields[0], fields[1]);
        break;
      case Request::button:
        move_pointer(fields[2], fields[3]);
        in.add_button(button_bit(fields[0]), fields[1] != 0);
        break;
      case Request::wheel:
        in.add_wheel(web::wheel_steps(fields[0] / 100.0, fields[1], wheel_rest_));
        break;
      case Request::key: {
        const web::PagePress press = web::press_for_key(text, fields[0] != 0, fields[1] != 0, fields[2] != 0);
        if (press.key) in.add_key(*press.key);
        in.add_text(press.text);
        break;
      }
      case Request::hidden:
        keep_while_hidden();
        break;
      case Request::none:
        break;
    }
  }

  void move_pointer(int x, int y) {
    input().add_pointer(web::mouse_x(x, picture().screen.width / kColumns), clip_y(y));
  }

  // The unsaved font is kept as the program keeps it before it ends; the page puts the file in
  // place of the one the same tab kept for the same font the last time, so there is one for
  // each font a tab.
  static void keep_while_hidden() {
    page_keep_begin();
    keep_unsaved();
    page_keep_end();
  }

  // Every wait hands the browser a turn: it comes back when the page has queued input or the
  // time is up.
  void wait(std::optional<int> timeout_ms) {
    page_wait(timeout_ms.value_or(-1));
    returned_ms_ = now_ms();
  }
  bool wait_for_events(std::optional<int> timeout_ms) override {
    wait(timeout_ms);
    return true;
  }
  void sleep_leaving_events(int timeout_ms) override { wait(timeout_ms); }

  // The picture as the renderer draws it; the page scales it and stretches it to 4:3.
  host::Size window_units() override { return picture().screen; }
  bool stretches_itself() const override { return true; }
  bool gathers_sends() const override { return false; }

  // Drawn whole, the page's picture takes the size of the cells' width and the aspect.
  std::optional<PixelTarget> surface(bool whole) override {
    const host::Picture& now = picture();
    if (whole) {
      page_picture(now.screen.width, now.screen.height, now.shown.height);
      pixels_.assign(static_cast<size_t>(now.screen.width) * now.screen.height, 0u);
    }
    if (pixels_.empty()) return std::nullopt;
    return PixelTarget{pixels_.data(), now.screen.width, now.screen.height, now.screen.width};
  }
  void send(const std::vector<PixelRect>& rects) override {
    for (const PixelRect& box : rects)
      page_draw(pixels_.data(), picture().screen.width, box.x_px, box.y_px, box.width_px, box.height_px);
  }
  void send_whole() override { send({PixelRect{0, 0, picture().screen.width, picture().screen.height}}); }

  // The page sizes the picture in the browser window itself.
  bool keeps_its_size() override { return true; }
  WindowRect geometry() override { return {0, 0, picture().screen.width, picture().screen.height}; }
  host::Size usable_size() override { return picture().screen; }
  void move_window(const WindowRect&) override {}

  bool open_ = false;
  uint64_t returned_ms_ = 0;      // when the browser last handed control back
  double wheel_rest_ = 0;         // wheel distance short of a step
  std::vector<uint32_t> pixels_;  // the picture as the page was last sent it
};

}  // namespace

std::unique_ptr<Display> make_web_display(const Machine& machine) { return std::make_unique<WebDisplay>(machine); }

}  // namespace platform
