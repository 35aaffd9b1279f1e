// Every field that takes text takes every key that arrives in one frame: the key that opens
// it and all that a fast typist, a paste or the script's `type` sends after it, Enter
// included, in the same frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "e2e/harness.h"
#include "e2e/screen.h"

namespace {

std::string u16(unsigned v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

// A PSF1 font of 16 rows, all glyphs empty, whose table gives glyph 1 'A' and no other glyph
// anything: its characters may be edited.
std::string psf1withtable() {
  std::string bytes("\x36\x04\x02\x10", 4);
  bytes += std::string(256 * 16, '\0');
  for (int n = 0; n < 256; ++n) {
    if (n == 1) bytes += u16('A');
    bytes += u16(0xFFFF);
  }
  return bytes;
}

TEST(Typing, EveryFieldTakesEveryKeyOfAFrame) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string keys;  // all sent before one frame
    std::function<void(const e2e::Run&)> check;
  };
  const std::string raw(4096, '\0');
  const Case cases[] = {
      {"the open dialog's typed search",
       {},
       "key ctrl-o\ntype bez\nkey enter\n",
       [](const e2e::Run& run) {
         EXPECT_NE(statusline(run.dump("d.bin")).find("CURRENT FONT: bez.vgx"), std::string::npos)
             << statusline(run.dump("d.bin"));
       }},
      {"the save dialog",
       {},
       "key f12\ntype new.psf\nkey enter\n",
       [](const e2e::Run& run) {
         EXPECT_EQ(run.file("new.psf").substr(0, 4), std::string("\x72\xB5\x4A\x86", 4));
         EXPECT_NE(statusline(run.dump("d.bin")).find("CURRENT FONT: new.psf"), std::string::npos);
       }},
      {"the save-as prompt",
       {},
       "key ctrl-s\ntype abc\nkey enter\n",
       [](const e2e::Run& run) { EXPECT_EQ(run.file("abc.vgx").size(), 4096u); }},
      {"the font view's sample and F4",
       {"/l:font.psf"},
       "key f2\ntype xy\nkey f4\ntype U+0058\nkey enter\n",
       [](const e2e::Run& run) {
         e2e::Dump view = run.dump("d.bin");
         EXPECT_EQ(view.text(22, 23, 7), "xy");
         EXPECT_EQ(view.text(22, 35, 4), "UNICODE U+0058");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto run = e2e::run({.args = c.args,
                         .script = "frames 1\n" + c.keys + "frames 3\ndump d.bin\n",
                         .files = {{"bat.vgx", raw}, {"bez.vgx", raw}, {"font.psf", psf1withtable()}}});
    EXPECT_EQ(run.status, 3) << run.err;
    c.check(run);
  }
}

}  // namespace
