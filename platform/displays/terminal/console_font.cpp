#include "platform/displays/terminal/console_font.h"

#include <sys/ioctl.h>

#include <algorithm>

#include "platform/cp437.h"

namespace platform::terminal {

namespace {

class TtyConsole : public ConsoleKernel {
 public:
  bool is_console() override {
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

  bool set_unimap(const std::vector<unipair>& pairs) override {
    if (fd_ < 0) return false;
    unimapinit advice{};
    if (ioctl(fd_, PIO_UNIMAPCLR, &advice) != 0) return false;
    std::vector<unipair> entries = pairs;
    unimapdesc map{static_cast<unsigned short>(entries.size()), entries.data()};
    return ioctl(fd_, PIO_UNIMAP, &map) == 0;
  }

 private:
  int fd_ = -1;
};

}  // namespace

std::unique_ptr<ConsoleKernel> make_console_kernel() { return std::make_unique<TtyConsole>(); }

std::vector<unipair> cp437_unimap() {
  std::vector<unipair> pairs;
  for (int code = 1; code <= 255; ++code)
    pairs.push_back(unipair{static_cast<unsigned short>(cp437_to_unicode(static_cast<uint8_t>(code))),
                            static_cast<unsigned short>(code)});
  return pairs;
}

bool ConsoleFont::console() {
  if (!console_) console_ = kernel_->is_console();
  return *console_;
}

bool ConsoleFont::load(const Adapter& adapter, int height) {
  if (!console()) return false;
  console_font_op op{};
  op.op = KD_FONT_OP_SET;
  op.width = 8;
  op.height = static_cast<unsigned>(std::clamp(height, 1, kGlyphStride));
  op.charcount = 256;
  // The kernel only reads the glyphs; its structure has no const.
  op.data = const_cast<unsigned char*>(adapter.font[0]);
  if (!kernel_->font_op(op)) return false;
  loaded_ = true;
  kernel_->set_unimap(cp437_unimap());
  return true;
}

void ConsoleFont::mode_set(const Adapter& adapter) {
  if (adapter.mode != Mode::text3 && !loaded_) return;
  if (!console()) return;
  console_font_op op{};
  op.op = KD_FONT_OP_SET_DEFAULT;
  op.data = nullptr;  // the kernel's own default font
  if (kernel_->font_op(op)) kernel_->set_unimap(cp437_unimap());
  loaded_ = false;
}

}  // namespace platform::terminal
