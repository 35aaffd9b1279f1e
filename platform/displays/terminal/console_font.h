// The font of a Linux virtual console. A terminal cannot change its glyphs, but the console
// can: a font loaded into the adapter's block 0 goes into the console too, so that the font
// preview shows the real font and "/t:" leaves it in force after the program ends. Setting
// text mode 3 gives the console its default font back, and so does any mode set after a font
// was loaded.
//
// The console finds the glyph of each character it is sent through a map from Unicode to font
// positions; the fonts here are in code page 437 order, so every load (and the default font
// given back) comes with the code page 437 map, and the characters the terminal display sends
// land on their own glyphs.
//
// The kernel calls sit behind ConsoleKernel so that a test can record them.
#pragma once

#include <linux/kd.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/platform.h"

namespace platform::terminal {

class ConsoleKernel {
 public:
  virtual ~ConsoleKernel() = default;
  // The terminal is a Linux virtual console (KDGKBTYPE succeeds on it).
  virtual bool is_console() = 0;
  // KDFONTOP on the console; false when the kernel refuses.
  virtual bool font_op(console_font_op& op) = 0;
  // Replaces the console's map from Unicode to font positions (PIO_UNIMAPCLR, PIO_UNIMAP).
  virtual bool set_unimap(const std::vector<unipair>& pairs) = 0;
};

// The map of a font in code page 437 order: each code's Unicode character to its own position.
std::vector<unipair> cp437_unimap();

// The real calls, on the first of standard input, output and error that is a console.
std::unique_ptr<ConsoleKernel> make_console_kernel();

class ConsoleFont {
 public:
  explicit ConsoleFont(std::unique_ptr<ConsoleKernel> kernel) : kernel_(std::move(kernel)) {}

  // Loads font block 0 into the console: 256 glyphs 8 wide and `height` rows high, 32 bytes
  // a glyph as the adapter keeps them. Nothing when the terminal is no console. True when the
  // console took the font and shows it.
  bool load(const Adapter& adapter, int height);
  // The adapter's mode was set: the console's default font back, in text mode 3 or when a
  // font had been loaded.
  void mode_set(const Adapter& adapter);
  // The terminal is a Linux virtual console (asked of the kernel once).
  bool console();

 private:
  std::unique_ptr<ConsoleKernel> kernel_;
  std::optional<bool> console_;  // asked once
  bool loaded_ = false;
};

}  // namespace platform::terminal
