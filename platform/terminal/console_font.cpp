/*
 * Loads font block 0 of the adapter into a Linux console and gives the console its default font
 * back, doing nothing on any other terminal. ConsoleFont goes through ConsoleKernel for each
 * kernel call, and asks is_console first because that finds the descriptor font_op needs.
 */
#include "platform/terminal/console_font.h"

#include <sys/ioctl.h>

#include <algorithm>

namespace platform::terminal {

namespace {

class TtyConsole : public ConsoleKernel {
 public:
  bool is_console() override {
    // Any of the three may be redirected; the keyboard type query succeeds only on a console.
    for (int fd : {0, 1, 2}) {
      char type = 0;
      if (ioctl(fd, KDGKBTYPE, &type) == 0) {
        fd_ = fd;
        return true;
      }
    }
    return false;
  }

  bool font_op(console_font_op& op) override { return fd_ >= 0 && ioctl(fd_, KDFONTOP, &op) == 0; }

 private:
  int fd_ = -1;
};

}  // namespace

std::unique_ptr<ConsoleKernel> make_console_kernel() { return std::make_unique<TtyConsole>(); }

bool ConsoleFont::console() {
  // Asked once and remembered, a negative answer included.
  if (!console_) console_ = kernel_->is_console();
  return *console_;
}

void ConsoleFont::load(const Adapter& adapter, int height) {
  if (!console()) return;
  console_font_op op{};
  op.op = KD_FONT_OP_SET;
  op.width = 8;
  op.height = static_cast<unsigned>(std::clamp(height, 1, kGlyphStride));
  op.charcount = 256;
  // The kernel only reads the glyphs; its structure has no const.
  op.data = const_cast<unsigned char*>(adapter.font[0]);
  if (kernel_->font_op(op)) loaded_ = true;
}

void ConsoleFont::mode_set(const Adapter& adapter) {
  // Outside text3 there is nothing to undo unless a font was loaded; text3 restores the default
  // regardless.
  if (adapter.mode != Mode::text3 && !loaded_) return;
  if (!console()) return;
  console_font_op op{};
  op.op = KD_FONT_OP_SET_DEFAULT;
  op.data = nullptr;  // the kernel's own default font
  kernel_->font_op(op);
  loaded_ = false;
}

}  // namespace platform::terminal
