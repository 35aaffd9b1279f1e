#include "platform/displays/terminal/console_font.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "platform/cp437.h"

namespace platform::terminal {

namespace {

// The console's output in UTF-8, and in its 8-bit mode.
constexpr char kUtf8On[] = "\033%G", kUtf8Off[] = "\033%@";

// The largest font the kernel hands out: 512 glyphs of 32 x 32 pixels, 32 rows a glyph.
constexpr unsigned kMostGlyphs = 512, kMostPixels = 32, kRowsPerGlyph = 32;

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

  // Asked with room for the usual maps first, then with the count the kernel said it needs.
  bool get_unimap(std::vector<unipair>& pairs) override {
    if (fd_ < 0) return false;
    pairs.resize(4096);
    for (int attempt = 0; attempt < 2; ++attempt) {
      unimapdesc map{static_cast<unsigned short>(pairs.size()), pairs.data()};
      if (ioctl(fd_, GIO_UNIMAP, &map) == 0) {
        pairs.resize(map.entry_ct);
        return true;
      }
      if (errno != ENOMEM) break;
      pairs.resize(map.entry_ct);
    }
    pairs.clear();
    return false;
  }

  int keyboard_mode() override {
    int mode = -1;
    return fd_ >= 0 && ioctl(fd_, KDGKBMODE, &mode) == 0 ? mode : -1;
  }

  // To standard output, where the display writes (standard input may be open for reading
  // only). Also called on the way out of a crash: one write, no allocation.
  void send(const char* sequence) override {
    if (fd_ >= 0) (void)!write(STDOUT_FILENO, sequence, std::strlen(sequence));
  }

  // Also called on the way out of a crash: the pairs are handed to the kernel as they are.
  bool set_unimap(const std::vector<unipair>& pairs) override {
    if (fd_ < 0) return false;
    unimapinit advice{};
    if (ioctl(fd_, PIO_UNIMAPCLR, &advice) != 0) return false;
    if (pairs.empty()) return true;
    // The kernel only reads the pairs; its structure has no const.
    unimapdesc map{static_cast<unsigned short>(pairs.size()), const_cast<unipair*>(pairs.data())};
    return ioctl(fd_, PIO_UNIMAP, &map) == 0;
  }

 private:
  int fd_ = -1;
};

// The 8x8 ROM font in the kernel's layout, 32 bytes a glyph.
const unsigned char* editor_glyphs() {
  static unsigned char glyphs[256 * kGlyphStride] = {};
  static bool made = false;
  if (!made) {
    const uint8_t* rows = rom_font(8);
    for (int code = 0; code < 256; ++code) std::copy_n(rows + code * 8, 8, glyphs + code * kGlyphStride);
    made = true;
  }
  return glyphs;
}

}  // namespace

std::unique_ptr<ConsoleKernel> make_console_kernel() { return std::make_unique<TtyConsole>(); }

std::vector<unipair> cp437_unimap() {
  std::vector<unipair> pairs;
  for (int code = 1; code <= 255; ++code)
    pairs.push_back(unipair{static_cast<unsigned short>(cp437_to_unicode(static_cast<uint8_t>(code))),
                            static_cast<unsigned short>(code)});
  return pairs;
}

std::vector<unipair> default_unimap() {
  // The stand-ins: a character the default font has no glyph of its own for, on the glyph
  // that comes nearest.
  static constexpr unipair kStandIns[] = {
      {0x25C6, 0x04}, {0x00A4, 0x0F}, {0x25B6, 0x10}, {0x25C0, 0x11}, {0x00A8, 0x22}, {0x00B4, 0x27},
      {0x00B8, 0x2C}, {0x00AD, 0x2D}, {0x00C0, 0x41}, {0x00C1, 0x41}, {0x00C2, 0x41}, {0x00C3, 0x41},
      {0x00A9, 0x43}, {0x00D0, 0x44}, {0x00C8, 0x45}, {0x00CA, 0x45}, {0x00CB, 0x45}, {0x00CC, 0x49},
      {0x00CD, 0x49}, {0x00CE, 0x49}, {0x00CF, 0x49}, {0x212A, 0x4B}, {0x00D2, 0x4F}, {0x00D3, 0x4F},
      {0x00D4, 0x4F}, {0x00D5, 0x4F}, {0x00AE, 0x52}, {0x00D9, 0x55}, {0x00DA, 0x55}, {0x00DB, 0x55},
      {0x00DD, 0x59}, {0x23BD, 0x5F}, {0xF804, 0x5F}, {0x00E3, 0x61}, {0x00F5, 0x6F}, {0x00D7, 0x78},
      {0x00FD, 0x79}, {0x00A6, 0x7C}, {0x212B, 0x8F}, {0x03B2, 0xE1}, {0x03BC, 0xE6}, {0x00D8, 0xE8},
      {0x2126, 0xEA}, {0x00F0, 0xEB}, {0x00F8, 0xED}, {0x2208, 0xEE}, {0xFFFD, 0xFE},
  };
  std::vector<unipair> pairs = cp437_unimap();
  pairs.insert(pairs.begin(), unipair{0x0000, 0});
  pairs.insert(pairs.end(), std::begin(kStandIns), std::end(kStandIns));
  return pairs;
}

std::vector<unipair> unimap_of(std::span<const GlyphChar> chars) {
  std::vector<unipair> pairs;
  for (const GlyphChar& c : chars)
    if (c.unicode <= 0xFFFF) pairs.push_back(unipair{static_cast<unsigned short>(c.unicode), c.code});
  return pairs;
}

bool covers_display(const std::vector<unipair>& pairs) {
  for (const unipair& wanted : cp437_unimap())
    if (std::none_of(pairs.begin(), pairs.end(),
                     [&](const unipair& p) { return p.unicode == wanted.unicode; }))
      return false;
  return true;
}

bool ConsoleFont::console() {
  if (!console_) console_ = kernel_->is_console();
  return *console_;
}

bool ConsoleFont::open(int rows) {
  if (open_ || !console()) return false;
  open_ = true;
  loaded_ = false;
  editor_font_ = false;
  utf8_switched_ = kernel_->keyboard_mode() == K_XLATE;
  if (utf8_switched_) kernel_->send(kUtf8On);
  // A font that cannot be read cannot be given back: the console keeps it.
  if (!keep_user_font()) return true;
  if (rows < kEditorRows || !covers_display(user_->map)) editor_font_ = put_editor_font();
  return true;
}

void ConsoleFont::close() {
  if (!open_) return;
  open_ = false;
  if (user_ && (loaded_ || editor_font_)) put(*user_);
  if (utf8_switched_) kernel_->send(kUtf8Off);
  loaded_ = false;
  editor_font_ = false;
  utf8_switched_ = false;
}

bool ConsoleFont::keep_user_font() {
  KeptFont font;
  font.data.resize(kMostGlyphs * kRowsPerGlyph * (kMostPixels / 8));
  console_font_op op{};
  op.op = KD_FONT_OP_GET;
  op.width = kMostPixels;
  op.height = kMostPixels;
  op.charcount = kMostGlyphs;
  op.data = font.data.data();
  if (!kernel_->font_op(op)) {
    user_.reset();
    return false;
  }
  font.width = op.width;
  font.height = op.height;
  font.charcount = op.charcount;
  font.data.resize(static_cast<std::size_t>(op.charcount) * kRowsPerGlyph * ((op.width + 7) / 8));
  // Without its map the font is still given back, with the map the console then has.
  kernel_->get_unimap(font.map);
  user_ = std::move(font);
  return true;
}

bool ConsoleFont::put(const KeptFont& font) {
  console_font_op op{};
  op.op = KD_FONT_OP_SET;
  op.width = font.width;
  op.height = font.height;
  op.charcount = font.charcount;
  // The kernel only reads the glyphs; its structure has no const.
  op.data = const_cast<unsigned char*>(font.data.data());
  if (!kernel_->font_op(op)) return false;
  if (!font.map.empty()) kernel_->set_unimap(font.map);
  return true;
}

bool ConsoleFont::put_editor_font() {
  console_font_op op{};
  op.op = KD_FONT_OP_SET;
  op.width = 8;
  op.height = 8;
  op.charcount = 256;
  op.data = const_cast<unsigned char*>(editor_glyphs());
  if (!kernel_->font_op(op)) return false;
  kernel_->set_unimap(cp437_unimap());
  return true;
}

bool ConsoleFont::put_default_font() {
  console_font_op op{};
  op.op = KD_FONT_OP_SET_DEFAULT;
  op.data = nullptr;  // the kernel's own default font
  if (!kernel_->font_op(op)) return false;
  kernel_->set_unimap(default_unimap());
  return true;
}

// The font the console runs with while the display is open.
void ConsoleFont::put_running_font() {
  if (editor_font_ && put_editor_font()) return;
  if (user_ && put(*user_)) return;
  put_default_font();
}

bool ConsoleFont::load(const Adapter& adapter, int height, std::span<const GlyphChar> chars) {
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
  kernel_->set_unimap(open_ || chars.empty() ? cp437_unimap() : unimap_of(chars));
  return true;
}

void ConsoleFont::mode_set(const Adapter& adapter) {
  if (open_) {
    if (loaded_) put_running_font();
    loaded_ = false;
    return;
  }
  if (adapter.mode != Mode::text3 && !loaded_) return;
  if (!console()) return;
  put_default_font();
  loaded_ = false;
}

bool ConsoleFont::reset() {
  if (!console()) return true;
  loaded_ = false;
  return put_default_font();
}

}  // namespace platform::terminal
