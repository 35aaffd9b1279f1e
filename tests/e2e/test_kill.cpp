// A save cut off by SIGKILL at any moment: the font file is always the whole old font or the
// whole new one. The file being written has no name until it takes the font's place, so the
// kill leaves at most a file of the killed process's own temporary name (killed in the few
// steps between naming it and the rename), and the next save of the font removes that.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "e2e/harness.h"
#include "platform/files.h"

namespace {

// Sets and clears one pixel, saving after each: every save replaces the file by the other of
// two fonts.
std::string savingscript(int saves) {
  std::string script = "frames 1\n";
  for (int n = 0; n < saves; ++n) {
    script += n % 2 == 0 ? "click 11 5\n" : "click 11 5 right\n";
    script += "click 18 46\n";  // SAVE
  }
  return script;
}

TEST(KilledDuringSave, TheFontIsTheWholeOldOrTheWholeNewFile) {
  const std::string empty(4096, '\0');
  const e2e::Setup setup{.args = {"/l:font"}, .script = savingscript(41), .files = {{"font.vgx", empty}}};

  // An uncut run gives the other font, and how long a run takes to choose the moments from.
  auto start = std::chrono::steady_clock::now();
  auto whole = e2e::run(setup);
  long run_us =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(whole.status, 3) << whole.err;
  const std::string drawn = whole.file("font.vgx");
  ASSERT_EQ(drawn.size(), 4096u);
  ASSERT_NE(drawn, empty);

  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<long> moment(1, run_us);
  int named_when_killed = 0;
  for (int kill = 0; kill < 100; ++kill) {
    e2e::Setup cut = setup;
    cut.kill_after_us = moment(random);
    auto run = e2e::run(cut);
    SCOPED_TRACE("killed after " + std::to_string(cut.kill_after_us) + " us, status " +
                 std::to_string(run.status));
    std::string font = run.file("font.vgx");
    EXPECT_TRUE(font == empty || font == drawn) << font.size() << " bytes";
    if (font != empty && font != drawn) continue;
    const std::string own = ".font.vgx." + std::to_string(run.pid) + ".";
    for (const auto& entry : std::filesystem::directory_iterator(run.dir())) {
      const std::string name = entry.path().filename().string();
      if (name != "font.vgx") ++named_when_killed;
      EXPECT_TRUE(name == "font.vgx" || name.rfind(own, 0) == 0) << "left behind: " << name;
    }
    ASSERT_TRUE(platform::write_file_safely((run.dir() / "font.vgx").string(), {0}).ok());
    for (const auto& entry : std::filesystem::directory_iterator(run.dir()))
      EXPECT_EQ(entry.path().filename(), "font.vgx") << "the next save left it";
  }
  std::printf("%d of 100 kills left a file of their own temporary name\n", named_when_killed);
}

}  // namespace
