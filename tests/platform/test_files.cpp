// The file seam: each operation tells the step that failed and the system's reason, and the
// listing of font files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/oscalls.h"

namespace {

namespace fs = std::filesystem;
namespace os = platform::os;
using platform::FileStatus;
using platform::FileStep;

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    os::calls = os::real;
    old_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("files-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  void TearDown() override {
    os::calls = os::real;
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  static void put(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
  }
  static std::string text(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static std::vector<std::string> entries() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path old_, dir_;
};

bool fourbytes(long long bytes) { return bytes == 4; }

TEST_F(Files, AReadTellsWhereAndWhyItFailed) {
  put("four", "abcd");
  put("five", "abcde");
  fs::create_directory("folder");
  struct Case {
    const char* name;
    FileStep failed;
    int error;
    bool missing;
  };
  for (Case c : {Case{"nothing", FileStep::open, ENOENT, true}, Case{"folder", FileStep::check, 0, false},
                 Case{"five", FileStep::check, 0, false}}) {
    SCOPED_TRACE(c.name);
    platform::FileBytes read = platform::read_file(c.name, fourbytes);
    EXPECT_EQ(read.status.failed, c.failed);
    EXPECT_EQ(read.status.error, c.error);
    EXPECT_EQ(read.status.missing(), c.missing);
    EXPECT_TRUE(read.bytes.empty());
  }
  EXPECT_EQ(platform::read_file("nothing").status.reason(), "No such file or directory");
  EXPECT_EQ(platform::read_file("folder").status.reason(), "");

  platform::FileBytes four = platform::read_file("four", fourbytes);
  EXPECT_TRUE(four.status.ok());
  EXPECT_EQ(std::string(four.bytes.begin(), four.bytes.end()), "abcd");
}

TEST_F(Files, AFailedSafeWriteCarriesTheSystemsReasonAndLeavesTheOldFile) {
  struct Case {
    const char* what;
    void (*inject)();
    FileStep failed;
    const char* reason;
  };
  const Case cases[] = {
      {"folder not writable",
       [] {
         os::calls.open = [](const char*, int, mode_t) {
           errno = EACCES;
           return -1;
         };
       },
       FileStep::open, "Permission denied"},
      {"disk full",
       [] {
         os::calls.write = [](int, const void*, std::size_t) -> ssize_t {
           errno = ENOSPC;
           return -1;
         };
       },
       FileStep::write, "No space left on device"},
      {"a write that cannot go on",
       [] { os::calls.write = [](int, const void*, std::size_t) -> ssize_t { return 0; }; }, FileStep::write,
       "No space left on device"},
      {"flush fails",
       [] {
         os::calls.fsync = [](int) {
           errno = EIO;
           return -1;
         };
       },
       FileStep::sync, "Input/output error"},
      {"rename on a read-only file system",
       [] {
         os::calls.renameat2 = [](int, const char*, int, const char*, unsigned) {
           errno = EROFS;
           return -1;
         };
       },
       FileStep::rename, "Read-only file system"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    os::calls = os::real;
    put("font.vgx", "old");
    c.inject();
    FileStatus status = platform::write_file_safely("font.vgx", {'n', 'e', 'w'});
    os::calls = os::real;
    EXPECT_EQ(status.failed, c.failed);
    EXPECT_EQ(status.reason(), c.reason);
    EXPECT_EQ(text("font.vgx"), "old");
    EXPECT_EQ(entries(), std::vector<std::string>{"font.vgx"});
  }

  fs::create_directory("folder.vgx");
  FileStatus folder = platform::write_file_safely("folder.vgx", {'x'});
  EXPECT_EQ(folder.failed, FileStep::check);
  EXPECT_EQ(folder.reason(), "Is a directory");
}

TEST_F(Files, ANewFileIsNeverWrittenOverAnOldOne) {
  put("old.vgx", "old");
  FileStatus status = platform::write_new_file("old.vgx", {'n', 'e', 'w'});
  EXPECT_EQ(status.failed, FileStep::open);
  EXPECT_EQ(status.error, EEXIST);
  EXPECT_EQ(text("old.vgx"), "old");
  EXPECT_TRUE(platform::write_new_file("new.vgx", {'n', 'e', 'w'}).ok());
  EXPECT_EQ(text("new.vgx"), "new");
}

TEST_F(Files, TheListHoldsTheRegularFontFilesSortedAndFailsWhereItCannotBeWritten) {
  put("b.vgx", "");
  put("a.vgx", "");
  put("notes.txt", "");
  fs::create_directory("folder.vgx");
  fs::create_symlink("a.vgx", "link.vgx");
  fs::create_symlink("nothing", "dangling.vgx");
  const std::vector<std::string> expected = {"a.vgx", "b.vgx", "link.vgx"};
  EXPECT_EQ(platform::font_file_names(), expected);
  ASSERT_TRUE(platform::list_font_files("files.txt"));
  EXPECT_EQ(text("files.txt"), "a.vgx\nb.vgx\nlink.vgx\n");

  os::calls.open = [](const char*, int, mode_t) {
    errno = EACCES;
    return -1;
  };
  EXPECT_FALSE(platform::list_font_files("files.txt"));
  os::calls = os::real;
  os::calls.opendir = [](const char*) -> DIR* {
    errno = EACCES;
    return nullptr;
  };
  EXPECT_TRUE(platform::font_file_names().empty());
}

// ---- what changes while a save is under way ----

// Puts something that is no regular file where font.vgx was, once, at the call it is hooked to.
void (*swap_in)() = nullptr;
void swap_once() {
  if (!swap_in) return;
  auto swap = swap_in;
  swap_in = nullptr;
  swap();
}

TEST_F(Files, ATargetThatStopsBeingARegularFileBeforeTheRenameIsNeverReplaced) {
  struct Change {
    const char* what;
    void (*make)();
    fs::file_type type;
  };
  const Change changes[] = {
      {"a named pipe", [] { ASSERT_EQ(mkfifo("font.vgx", 0644), 0); }, fs::file_type::fifo},
      {"a link to a character device", [] { fs::create_symlink("/dev/null", "font.vgx"); },
       fs::file_type::symlink},
  };
  struct Moment {
    const char* when;
    void (*hook)();
  };
  const Moment moments[] = {
      // while the new file is flushed, before the target is checked again
      {"before the check", [] { os::calls.fsync = [](int fd) { return swap_once(), os::real.fsync(fd); }; }},
      // between that check and the rename itself
      {"after the check",
       [] {
         os::calls.renameat2 = [](int from_folder, const char* from, int to_folder, const char* to,
                                  unsigned flags) {
           swap_once();
           return os::real.renameat2(from_folder, from, to_folder, to, flags);
         };
       }},
  };
  for (const Change& change : changes)
    for (const Moment& moment : moments) {
      SCOPED_TRACE(std::string(change.what) + " " + moment.when);
      os::calls = os::real;
      std::error_code ignored;
      fs::remove("font.vgx", ignored);
      put("font.vgx", "old");
      static void (*make)();
      make = change.make;
      swap_in = [] {
        fs::remove("font.vgx");
        make();
      };
      moment.hook();
      FileStatus status = platform::write_file_safely("font.vgx", {'n', 'e', 'w'});
      os::calls = os::real;
      EXPECT_FALSE(status.ok());
      EXPECT_EQ(swap_in, nullptr) << "the change was never made";
      EXPECT_EQ(fs::symlink_status("font.vgx").type(), change.type);
      EXPECT_EQ(entries(), std::vector<std::string>{"font.vgx"});  // no temporary file left
    }
  struct stat null {};
  ASSERT_EQ(stat("/dev/null", &null), 0);
  EXPECT_TRUE(S_ISCHR(null.st_mode));
}

// A process id that no process has: a child's, once it has ended.
pid_t gonepid() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

TEST_F(Files, WhereNoUnnamedFileCanBeMadeASaveRemovesWhatKilledSavesOfItsTargetLeft) {
  const std::string gone = std::to_string(gonepid());
  const std::vector<std::string> kept = {".font.vgx.1.abc123",              // a process that is there
                                         ".other.vgx." + gone + ".abc123",  // another target's
                                         ".font.vgx.abc123",                // no process id
                                         ".font.vgx." + gone + ".notes"};   // no temporary name
  struct Way {
    const char* what;
    void (*inject)();
  };
  const Way ways[] = {
      {"no O_TMPFILE",
       [] {
         os::calls.openat = [](int folder, const char* path, int flags, mode_t mode) {
           if ((flags & O_TMPFILE) == O_TMPFILE) {
             errno = EOPNOTSUPP;
             return -1;
           }
           return os::real.openat(folder, path, flags, mode);
         };
       }},
      {"no /proc to name it by",
       [] {
         os::calls.linkat = [](int, const char*, int, const char*, int) {
           errno = ENOENT;
           return -1;
         };
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    os::calls = os::real;
    for (const auto& entry : fs::directory_iterator(".")) fs::remove(entry.path());
    put("font.vgx", "old");
    put(".font.vgx." + gone + ".x1y2z3", "left by a killed save");
    for (const std::string& name : kept) put(name, "keep");
    way.inject();
    FileStatus status = platform::write_file_safely("font.vgx", {'n', 'e', 'w'});
    os::calls = os::real;
    EXPECT_TRUE(status.ok()) << status.reason();
    EXPECT_EQ(text("font.vgx"), "new");
    std::vector<std::string> expected = kept;
    expected.push_back("font.vgx");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(), expected);
  }
}

}  // namespace
