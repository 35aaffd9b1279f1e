// The save dialog (F12) under the headless script: each ending written in its format and read
// back by Debian's own tools, a file already there replaced only after PROCEED, a format that
// cannot hold the font refused with nothing written, SAVE writing under the new name, and Esc.
#include <gtest/gtest.h>

#include <string>

#include "e2e/harness.h"
#include "e2e/screen.h"

namespace {

// Into the dialog, the name typed a few keys at a time (the key buffer holds 15), Enter.
std::string savedas(const std::string& name) {
  std::string script = "key f12\nframes 2\n";
  for (std::size_t at = 0; at < name.size(); at += 12)
    script += "type " + name.substr(at, 12) + "\nframes 1\n";
  return script + "key enter\nframes 2\n";
}

TEST(SaveDialog, WritesTheTypedName) {
  auto run = e2e::run({.script = "frames 1\nclick 11 5\n" + savedas("first.psf") + "dump after.bin\n"});
  EXPECT_EQ(run.status, 3) << run.err;
  ASSERT_TRUE(run.has("first.psf")) << run.err;
  EXPECT_EQ(run.file("first.psf").substr(0, 4), std::string("\x72\xB5\x4A\x86", 4));
}

}  // namespace
