// Files the program meets that it did not make: a files.txt of the user's own, a link or a
// named pipe in its place, names the listing cannot carry, and save targets and fonts that
// are no regular files. None is overwritten, none makes the program wait, and every refusal
// says what happened.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/harness.h"
#include "e2e/screen.h"

namespace {

namespace fs = std::filesystem;

const std::string kStart = "frames 2\n";
const std::string kLoad = click(46, 46);
const std::string kOpen = click(50, 25);
const std::string kDown = click(45, 28);
const std::string kPark = "move 80 50\nframes 2\n";

std::string fontwithpixel() {
  std::string bytes(4096, '\0');
  bytes[0] = static_cast<char>(0x80);
  return bytes;
}

bool rowholds(const e2e::Dump& dump, int row, const std::string& text) {
  return dump.text(1, 80, row).find(text) != std::string::npos;
}

// ---- files.txt ----

TEST(FilesList, OnlyAListingOfTheProgramsOwnIsRewritten) {
  struct Case {
    const char* what;
    std::string contents;  // of files.txt before LOAD
    std::string after;     // after
  };
  for (const Case& c :
       {Case{"an old listing", "OLD.vgx\nother one.vgx\n", "FONT1.vgx\n"},
        Case{"an empty listing", "", "FONT1.vgx\n"}, Case{"the user's notes", "buy milk\n", "buy milk\n"},
        Case{"a listing with a line of text", "A.vgx\nnotes\n", "A.vgx\nnotes\n"}}) {
    SCOPED_TRACE(c.what);
    auto run = e2e::run({.script = kStart + kLoad + "dump picker.bin\n" + kOpen + kPark + "dump opened.bin\n",
                         .files = {{"FONT1.vgx", fontwithpixel()}, {"files.txt", c.contents}}});
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_EQ(run.dump("picker.bin").text(36, 43, 22), "FONT1   ");
    EXPECT_EQ(run.dump("picker.bin").text(36, 43, 23), "        ");
    EXPECT_EQ(run.dump("opened.bin").character(11, 5), kFull);
    EXPECT_EQ(run.file("files.txt"), c.after);
  }
}

TEST(FilesList, ALinkOrAPipeNamedFilesTxtIsLeftAlone) {
  for (bool pipe : {false, true}) {
    SCOPED_TRACE(pipe ? "a named pipe" : "a symbolic link");
    e2e::Setup setup{.script = kStart + kLoad + "dump picker.bin\n" + kOpen + kPark + "dump opened.bin\n",
                     .files = {{"FONT1.vgx", fontwithpixel()}, {"target.txt", "keep\n"}}};
    if (pipe) {
      setup.fifos = {"files.txt"};
    } else {
      setup.links = {{"files.txt", "target.txt"}};
    }
    auto run = e2e::run(setup);
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_EQ(run.dump("picker.bin").text(36, 43, 22), "FONT1   ");
    EXPECT_EQ(run.dump("opened.bin").character(11, 5), kFull);
    EXPECT_EQ(run.file("target.txt"), "keep\n");
    auto type = fs::symlink_status(run.dir() / "files.txt").type();
    EXPECT_EQ(type, pipe ? fs::file_type::fifo : fs::file_type::symlink);
  }
}

TEST(FilesList, ANameWithALineEndIsOneEntryAndOpens) {
  auto run =
      e2e::run({.script = kStart + kLoad + "dump picker.bin\n" + kDown + kOpen + kPark + "dump opened.bin\n",
                .files = {{"FONT1.vgx", std::string(4096, '\0')}, {"first\nsecond.vgx", fontwithpixel()}}});
  EXPECT_EQ(run.status, 3) << run.err;
  e2e::Dump picker = run.dump("picker.bin");
  EXPECT_EQ(picker.text(36, 43, 22), "FONT1   ");
  EXPECT_EQ(picker.text(36, 43, 23), "first\nse");
  EXPECT_EQ(picker.text(36, 43, 24), "        ");
  e2e::Dump opened = run.dump("opened.bin");
  EXPECT_EQ(opened.character(11, 5), kFull);
  EXPECT_TRUE(rowholds(opened, 2, "CURRENT FONT: first\nsecond.vgx")) << opened.text(1, 80, 2);
  EXPECT_EQ(run.file("files.txt").find("second"), std::string::npos);  // the listing never splits it
}

// ---- save targets that are no regular files ----

// SAVE AS NAME after drawing a pixel, and the saving error's rows 24 and 25.
struct Refusal {
  std::string row24, row25;
};

Refusal saveas(e2e::Setup setup, const std::string& name) {
  setup.script = kStart + click(11, 5) + "click 30 46\nframes 1\ntype " + name +
                 "\nkey enter\nframes 3\ndump error.bin\n";
  auto run = e2e::run(setup);
  EXPECT_EQ(run.status, 3) << run.err;
  e2e::Dump error = run.dump("error.bin");
  EXPECT_TRUE(rowholds(error, 22, "[ SAVING ERROR ]"));
  auto trimmed = [&](int row) {
    std::string text = error.text(9, 70, row);
    auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
  };
  return {trimmed(24), trimmed(25)};
}

TEST(SaveTargets, AreReplacedOnlyWhenTheyAreRegularFilesAndTheRefusalSaysWhy) {
  struct Case {
    const char* what;
    e2e::Setup setup;
    std::string name;
    std::string reason;
  };
  const Case cases[] = {
      {"a folder", {.files = {{"d.vgx/inside", "x"}}}, "d", "Is a directory"},
      {"a named pipe", {.fifos = {"p.vgx"}}, "p", "Not a regular file"},
      {"a link to a named pipe",
       {.links = {{"l.vgx", "pipe"}}, .fifos = {"pipe"}},
       "l",
       "Not a regular file"},
      {"a link to a character device", {.links = {{"n.vgx", "/dev/null"}}}, "n", "Not a regular file"},
      {"a link loop", {.links = {{"loop.vgx", "loop.vgx"}}}, "loop", "Too many levels of symbolic links"},
      {"a name that cannot be made", {}, "no/f", "is an invalid filename!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Refusal refusal = saveas(c.setup, c.name);
    EXPECT_EQ(refusal.row24, c.name + ".vgx");
    EXPECT_EQ(refusal.row25, c.reason);
  }
  struct stat null {};
  ASSERT_EQ(stat("/dev/null", &null), 0);
  EXPECT_TRUE(S_ISCHR(null.st_mode)) << "/dev/null is no longer a character device";
}

// A full disk for real: a tiny file system of its own (mounted only where the test may mount
// one, as root; elsewhere the system-call seam covers it in tests/editor).
TEST(SaveTargets, AFullDiskSaysSo) {
  char pattern[] = "/tmp/mirtavon-full-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=4k") != 0) {
    fs::remove(folder);
    GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
  }
  {
    std::ofstream filler(folder + "/filler", std::ios::binary);
    filler << std::string(4096, 'x');
  }
  const std::string name = folder + "/f.vgx";
  auto run = e2e::run(
      {.args = {"/l:" + name}, .script = kStart + click(11, 5) + click(18, 46) + "dump error.bin\n"});
  const bool nothing_left = !fs::exists(name);
  umount(folder.c_str());
  fs::remove(folder);
  EXPECT_EQ(run.status, 3) << run.err;
  e2e::Dump error = run.dump("error.bin");
  EXPECT_TRUE(rowholds(error, 22, "[ SAVING ERROR ]"));
  EXPECT_TRUE(rowholds(error, 24, name));
  EXPECT_TRUE(rowholds(error, 25, "No space left on device")) << error.text(1, 80, 25);
  EXPECT_TRUE(nothing_left) << "a partial font was left";
}

// Permissions, for real: the program runs as nobody when the tests run as root (who may
// write and read anything).
TEST(Permissions, AFolderWithoutWritePermissionSaysSo) {
  Refusal refusal =
      saveas({.files = {{"locked/keep", ""}}, .modes = {{"locked", 0555}}, .unprivileged = true}, "locked/f");
  EXPECT_EQ(refusal.row24, "locked/f.vgx");
  EXPECT_EQ(refusal.row25, "Permission denied");
}

TEST(Permissions, AFontWithoutReadPermissionSaysSoForEitherOption) {
  for (const char* option : {"/l:", "/t:"}) {
    SCOPED_TRACE(option);
    auto run = e2e::run({.args = {std::string(option) + "secret"},
                         .files = {{"secret.vgx", std::string(4096, '\0')}},
                         .modes = {{"secret.vgx", 0}},
                         .unprivileged = true});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Cannot open: secret.vgx: Permission denied\n");
  }
}

// ---- fonts that are no regular files ----

// Opened without waiting for a writer, and refused at once.
TEST(FontsGiven, ANamedPipeIsNoFontForEitherOption) {
  struct Case {
    const char* option;
    const char* err;
  };
  for (const Case& c : {Case{"/t:", "Not a font file: pipe.vgx\n"},
                        Case{"/l:", "Cannot open: pipe.vgx: not a regular file of at most 64 MiB\n"}}) {
    SCOPED_TRACE(c.option);
    auto run = e2e::run({.args = {std::string(c.option) + "pipe.vgx"}, .fifos = {"pipe.vgx"}});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
  }
}

// A folder is said in the system's words (a pipe, above, in the program's own).
TEST(FontsGiven, AFolderIsADirectory) {
  auto run = e2e::run({.args = {"/l:folder.vgx"}, .files = {{"folder.vgx/inside", ""}}});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Cannot open: folder.vgx: Is a directory\n");
}

}  // namespace
