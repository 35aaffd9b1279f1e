// A display that is one of two: the first where it opens, else the second (the X11 window,
// else the SDL2 window).
#include <memory>
#include <string>

#include "platform/displays/display.h"

namespace platform {

namespace {

// The choice is made at open(), after which every call goes to the display that opened (none
// goes anywhere before it). Every hook of Display is passed on: one left out would fall to its
// default and do nothing in the display chosen.
class FirstThatOpens : public Display {
 public:
  FirstThatOpens(DisplayMaker first, DisplayMaker second) : first_(first), second_(second) {}

  bool open(std::string& why) override {
    display_ = first_();
    if (display_->open(why)) return true;
    display_ = second_();
    return display_->open(why);
  }
  void close() override {
    if (display_) display_->close();
  }
  void on_poll() override {
    if (display_) display_->on_poll();
  }
  void on_present() override {
    if (display_) display_->on_present();
  }
  void on_pause(int ms) override {
    if (display_) display_->on_pause(ms);
  }
  void on_wait_key() override {
    if (display_) display_->on_wait_key();
  }
  void on_mouse_read() override {
    if (display_) display_->on_mouse_read();
  }
  void on_pointer_set(int x, int y) override {
    if (display_) display_->on_pointer_set(x, y);
  }
  void on_cell_ahead(int offset, uint8_t character, uint8_t attribute) override {
    if (display_) display_->on_cell_ahead(offset, character, attribute);
  }
  uint64_t now_ms() override { return display_ ? display_->now_ms() : 0; }
  void on_user_font() override {
    if (display_) display_->on_user_font();
  }
  void on_mode_set() override {
    if (display_) display_->on_mode_set();
  }
  bool on_reset() override { return display_ ? display_->on_reset() : Display::on_reset(); }
  void on_title(const std::string& title) override {
    if (display_) display_->on_title(title);
  }

 private:
  DisplayMaker first_, second_;
  std::unique_ptr<Display> display_;
};

}  // namespace

std::unique_ptr<Display> make_first_that_opens(DisplayMaker first, DisplayMaker second) {
  return std::make_unique<FirstThatOpens>(first, second);
}

}  // namespace platform
