// The program run headless under a script: bad scripts, scripts that cannot be read, scripts
// that run out, and the files the script writes of the screen.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/screen.h"

namespace {

// The number of characters in UTF-8 text.
int characters(const std::string& text) {
  int count = 0;
  for (unsigned char byte : text) count += (byte & 0xC0) != 0x80;
  return count;
}

TEST(Headless, BadScriptLineStopsTheProgramBeforeAnythingRuns) {
  auto run = e2e::run({.script = "dump early.bin\n# a comment\nframes 2\nclick 3\n"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "script line 4: click needs a column and a row\n");
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(run.has("early.bin"));
}

// A FIFO without a writer is refused at once, not waited on, before the command line's work.
TEST(Headless, ScriptThatIsNoRegularFileStopsTheProgramBeforeAnythingRuns) {
  auto run = e2e::run({.args = {"--convert", "font.vgx", "out.psf"},
                       .files = {{"font.vgx", std::string(4096, '\0')}},
                       .env = {{"MIRTAVON_SCRIPT", "fifo"}},
                       .fifos = {"fifo"}});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "script: fifo: a FIFO, not a regular file\n");
  EXPECT_FALSE(run.has("out.psf"));
}

// Standard input from a pipe whose writer holds it open and writes no more: a read the bound
// does not cut short. SIGTERM ends it as it ends the program anywhere else, before the
// command line's work.
TEST(Headless, SigtermEndsTheWaitForAScriptOnStandardInput) {
  char folder[] = "/tmp/mirtavon-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::filesystem::path dir = folder;
  std::ofstream(dir / "font.vgx") << std::string(4096, '\0');
  int feed[2];
  ASSERT_EQ(pipe(feed), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (chdir(folder) != 0) _exit(126);
    dup2(feed[0], 0);
    close(feed[0]);
    close(feed[1]);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    setenv("MIRTAVON_DISPLAY", "headless", 1);
    setenv("MIRTAVON_SCRIPT", "-", 1);
    execl(MIRTAVON_BINARY, MIRTAVON_BINARY, "--convert", "font.vgx", "out.psf", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(feed[0]);
  const std::string first = "# more to come\n";
  ASSERT_EQ(write(feed[1], first.data(), first.size()), static_cast<ssize_t>(first.size()));
  // Once the program has taken it all, it is reading the script or about to wait for more.
  int status = 0;
  for (int left = 1; left > 0;) {
    ASSERT_EQ(waitpid(child, &status, WNOHANG), 0) << "ended before SIGTERM";
    ASSERT_EQ(ioctl(feed[1], FIONREAD, &left), 0);
    if (left > 0) usleep(1000);
  }
  kill(child, SIGTERM);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(feed[1]);
  const bool converted = std::filesystem::exists(dir / "out.psf");
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
  EXPECT_FALSE(converted);
}

TEST(Headless, UsedUpScriptEndsTheProgram) {
  for (bool on_stdin : {false, true}) {
    auto run = e2e::run({.script = "frames 2\ndump d.bin\n", .script_on_stdin = on_stdin});
    EXPECT_EQ(run.status, 3) << on_stdin;
    EXPECT_EQ(run.err, "script ended\n") << on_stdin;
    EXPECT_EQ(run.file("d.bin").size(), 8000u) << on_stdin;
  }
}

// The preview waits for a click or a key in a loop that polls and presents nothing: `frames`
// ends there as in a wait for a key, so that the script runs on (and here runs out).
TEST(Headless, FramesEndInALoopThatPresentsNothing) {
  auto run = e2e::run({.args = {"/l:p.vgx"},
                       .script = "move 45 14\n"  // SEE SET
                                 "press left\n"
                                 "wait 500\n"
                                 "release left\n"
                                 "frames 1\n"
                                 "dump waiting.bin\n",
                       .files = {{"p.vgx", std::string(4096, '\0')}}});
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_EQ(run.err, "script ended\n");
  EXPECT_EQ(run.dump("waiting.bin").rows(), 25);  // still in the preview
}

TEST(Headless, DumpScreenAndPngShowTheEditingScreen) {
  auto run = e2e::run({.script = "frames 2\ndump d.bin\nscreen s.txt\npng p.png\n"});
  ASSERT_EQ(run.status, 3) << run.err;

  e2e::Dump dump = run.dump("d.bin");
  ASSERT_EQ(dump.rows(), 50);
  EXPECT_EQ(dump.bytes.size(), 8000u);
  EXPECT_EQ(dump.character(1, 50), 176);
  EXPECT_EQ(dump.attribute(1, 50), 0x70);

  for (int row = 1; row <= 50; ++row) EXPECT_EQ(characters(run.screen_row("s.txt", row)), 80) << row;
  EXPECT_EQ(run.screen_row("s.txt", 51), "");
  EXPECT_EQ(run.screen_row("s.txt", 50).substr(0, 3), "\u2591");  // 176, the light shade

  Picture picture = read_png(run.file("p.png"));
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 400);
  // Cell (1, 50): the light shade, black on light grey, so both colours and no other.
  bool black = false, grey = false;
  for (int y = 392; y < 400; ++y)
    for (int x = 0; x < 8; ++x) {
      uint32_t colour = picture.at(x, y);
      black |= colour == 0x000000;
      grey |= colour == 0xAAAAAA;
      EXPECT_TRUE(colour == 0x000000 || colour == 0xAAAAAA) << x << "," << y << ": " << std::hex << colour;
    }
  EXPECT_TRUE(black && grey);
}

TEST(Headless, SameScriptGivesTheSameRunEveryTime) {
  const char* script =
      "frames 2\nmove 12 6\npress left\nwait 300\nrelease left\nkey pgdn\n"
      "frames 3\nwait 700\npng p.png\ndump d.bin\n";
  auto first = e2e::run({.script = script});
  auto second = e2e::run({.script = script});
  ASSERT_EQ(first.status, 3) << first.err;
  ASSERT_EQ(second.status, 3) << second.err;
  EXPECT_EQ(first.file("d.bin").size(), 8000u);
  EXPECT_EQ(first.file("d.bin"), second.file("d.bin"));
  EXPECT_FALSE(first.file("p.png").empty());
  EXPECT_EQ(first.file("p.png"), second.file("p.png"));
}

}  // namespace
