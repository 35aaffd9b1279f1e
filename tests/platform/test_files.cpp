// The file seam: each operation tells the step that failed and the system's reason, and the
// listing of font files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/oscalls.h"
#include "support/filebytes.h"

namespace {

namespace fs = std::filesystem;
namespace os = platform::os;
using platform::FileStatus;
using platform::FileStep;
using testing_support::put;
using testing_support::textof;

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
  for (Case c : {Case{"nothing", FileStep::open, ENOENT, true},
                 Case{"folder", FileStep::check, EISDIR, false}, Case{"five", FileStep::check, 0, false}}) {
    SCOPED_TRACE(c.name);
    platform::FileBytes read = platform::read_file(c.name, fourbytes);
    EXPECT_EQ(read.status.failed, c.failed);
    EXPECT_EQ(read.status.error, c.error);
    EXPECT_EQ(read.status.missing(), c.missing);
    EXPECT_TRUE(read.bytes.empty());
  }
  EXPECT_EQ(platform::read_file("nothing").status.reason(), "No such file or directory");
  EXPECT_EQ(platform::read_file("folder").status.reason(), "Is a directory");
  EXPECT_EQ(platform::read_file("five", fourbytes).status.reason(), "");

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
    EXPECT_EQ(textof("font.vgx"), "old");
    EXPECT_EQ(entries(), std::vector<std::string>{"font.vgx"});
  }

  fs::create_directory("folder.vgx");
  FileStatus folder = platform::write_file_safely("folder.vgx", {'x'});
  EXPECT_EQ(folder.failed, FileStep::check);
  EXPECT_EQ(folder.reason(), "Is a directory");
}

// What the calls beneath a save did, in order: "sync N" for a flush of a regular file of N
// bytes, "sync folder" for a folder's, "name" and "rename" for the steps that put the file in
// place.
std::vector<std::string> steps;

// The new file's bytes are on the disk before the file is named or takes the target's place,
// whether it replaces a file or makes a new one: a crash in between leaves the old file whole.
TEST_F(Files, ASaveFlushesTheWholeFileBeforeItTakesTheName) {
  const std::vector<uint8_t> bytes(3000, 7);
  for (const bool replaces : {true, false}) {
    SCOPED_TRACE(replaces ? "over an old file" : "a new file");
    if (replaces) put("font.vgx", "old");
    steps.clear();
    os::calls.fsync = [](int fd) {
      struct stat info;
      if (fstat(fd, &info) == 0)
        steps.push_back(S_ISDIR(info.st_mode) ? "sync folder" : "sync " + std::to_string(info.st_size));
      return os::real.fsync(fd);
    };
    os::calls.linkat = [](int from_folder, const char* from, int to_folder, const char* to, int flags) {
      steps.push_back("name");
      return os::real.linkat(from_folder, from, to_folder, to, flags);
    };
    os::calls.renameat2 = [](int from_folder, const char* from, int to_folder, const char* to,
                             unsigned flags) {
      steps.push_back("rename");
      return os::real.renameat2(from_folder, from, to_folder, to, flags);
    };
    ASSERT_TRUE(platform::write_file_safely("font.vgx", bytes).ok());
    os::calls = os::real;
    EXPECT_EQ(textof("font.vgx"), std::string(3000, '\7'));
    const auto synced = std::find(steps.begin(), steps.end(), "sync 3000");
    const auto placed = std::find_if(steps.begin(), steps.end(), [](const std::string& step) {
      return step == "name" || step == "rename";
    });
    ASSERT_NE(placed, steps.end());
    EXPECT_LT(synced, placed) << testing::PrintToString(steps);
    fs::remove("font.vgx");
  }
}

TEST_F(Files, ANewFileIsNeverWrittenOverAnOldOne) {
  put("old.vgx", "old");
  FileStatus status = platform::write_new_file("old.vgx", {'n', 'e', 'w'});
  EXPECT_EQ(status.failed, FileStep::open);
  EXPECT_EQ(status.error, EEXIST);
  EXPECT_EQ(textof("old.vgx"), "old");
  EXPECT_TRUE(platform::write_new_file("new.vgx", {'n', 'e', 'w'}).ok());
  EXPECT_EQ(textof("new.vgx"), "new");

  // A link is never followed, not even one that leads nowhere.
  fs::create_symlink("elsewhere.vgx", "link.vgx");
  EXPECT_EQ(platform::write_new_file("link.vgx", {'n', 'e', 'w'}).error, EEXIST);
  EXPECT_FALSE(fs::exists("elsewhere.vgx"));

  // A write that fails takes the half-written file away again.
  os::calls.write = [](int, const void*, std::size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  };
  FileStatus full = platform::write_new_file("partial.vgx", std::vector<uint8_t>(4096, 1));
  os::calls = os::real;
  EXPECT_EQ(full.failed, FileStep::write);
  EXPECT_EQ(entries(), (std::vector<std::string>{"link.vgx", "new.vgx", "old.vgx"}));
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
  EXPECT_EQ(textof("files.txt"), "a.vgx\nb.vgx\nlink.vgx\n");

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

// Another process that holds the lock of a file, as a living save holds its temporary file's,
// until it goes.
class LockHolder {
 public:
  explicit LockHolder(const std::string& name) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(release_) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      close(ready[0]);
      close(release_[1]);
      const int fd = open(name.c_str(), O_RDONLY);
      char byte = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
      if (write(ready[1], &byte, 1) == 1) (void)!read(release_[0], &byte, 1);
      _exit(0);
    }
    close(ready[1]);
    close(release_[0]);
    char byte = 0;
    locked_ = read(ready[0], &byte, 1) == 1 && byte == 'y';
    close(ready[0]);
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  ~LockHolder() {
    close(release_[1]);
    if (child_ > 0) waitpid(child_, nullptr, 0);
  }
  bool locked() const { return locked_; }

 private:
  int release_[2] = {-1, -1};
  pid_t child_ = -1;
  bool locked_ = false;
};

// Whether the temporary file was locked when it took the target's place: 1 yes, 0 no, -1 not
// seen (the first rename of a save is its temporary file's).
int temp_was_locked = -1;
void watchtemplock() {
  temp_was_locked = -1;
  os::calls.renameat2 = [](int from_folder, const char* from, int to_folder, const char* to, unsigned flags) {
    if (temp_was_locked < 0) {
      const int fd = openat(from_folder, from, O_RDONLY | O_CLOEXEC);
      temp_was_locked = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK ? 1 : 0;
      if (fd >= 0) close(fd);
    }
    return os::real.renameat2(from_folder, from, to_folder, to, flags);
  };
}

// A temporary file is left over from a killed save when no save holds its lock, whatever the
// process id in its name: a save in another PID namespace, or on another host sharing the
// folder, may have the id of a process here, or of none.
TEST_F(Files, ASaveRemovesTheTemporaryFilesOfKilledSavesOfItsTargetAndKeepsLockedOnes) {
  const std::string gone = std::to_string(gonepid());
  const std::string held_elsewhere = ".font.vgx." + gone + ".held01";  // by another process
  const std::string held_here = ".font.vgx." + gone + ".held02";       // by another open file here
  const std::vector<std::string> kept = {held_elsewhere, held_here,
                                         ".other.vgx." + gone + ".abc123",    // another target's
                                         ".font.vgx.abc123",                  // no process id
                                         ".font.vgx." + gone + ".notes"};     // no temporary name
  const std::vector<std::string> removed = {".font.vgx." + gone + ".x1y2z3",  // its process is gone
                                            ".font.vgx.1.abc123"};            // a process of that id is here
  struct Way {
    const char* what;
    void (*inject)();
  };
  const Way ways[] = {
      {"an unnamed file", [] {}},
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
    for (const std::string& name : removed) put(name, "left by a killed save");
    for (const std::string& name : kept) put(name, "keep");
    LockHolder elsewhere(held_elsewhere);
    ASSERT_TRUE(elsewhere.locked());
    const int here = open(held_here.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(here, LOCK_EX | LOCK_NB), 0);
    way.inject();
    watchtemplock();
    FileStatus status = platform::write_file_safely("font.vgx", {'n', 'e', 'w'});
    os::calls = os::real;
    close(here);
    EXPECT_TRUE(status.ok()) << status.reason();
    EXPECT_EQ(textof("font.vgx"), "new");
    EXPECT_EQ(temp_was_locked, 1) << "another save could have taken the living save's file for a leftover";
    std::vector<std::string> expected = kept;
    expected.push_back("font.vgx");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(), expected);
  }
}

// ---- links in shared folders ----

// In a folder that is sticky and writable by all, a save follows a link only when it belongs
// to the user or to the folder's owner: another user's link there would send the save to a
// file of the user's own choosing. Links of other users need root to make.
TEST_F(Files, InASharedFolderASaveFollowsOnlyTheUsersOrTheFolderOwnersLink) {
  if (geteuid() != 0) GTEST_SKIP() << "links of another user can be made only by root";
  const uid_t me = geteuid(), other = 65534, third = 65533;
  struct Case {
    const char* what;
    unsigned folder_mode;
    uid_t folder_owner, link_owner;
    const char* name;  // what is saved: the link, or a link of the user's to it
    bool followed;
  };
  const Case cases[] = {
      {"another user's link in a shared folder", 01777, me, other, "shared/x.vgx", false},
      {"a link of neither the user nor the folder's owner", 01777, third, other, "shared/x.vgx", false},
      {"the user's own link", 01777, third, me, "shared/x.vgx", true},
      {"the folder owner's link", 01777, other, other, "shared/x.vgx", true},
      {"a folder not sticky", 0777, me, other, "shared/x.vgx", true},
      {"a sticky folder only its owner writes", 01755, me, other, "shared/x.vgx", true},
      {"a link of the user's to another user's in a shared folder", 01777, me, other, "chain.vgx", false},
  };
  const std::string profile = (dir_ / "home" / "profile").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    fs::create_directory("home");
    put(profile, "mine");
    fs::create_directory("shared");
    ASSERT_EQ(chmod("shared", c.folder_mode), 0);
    ASSERT_EQ(chown("shared", c.folder_owner, static_cast<gid_t>(-1)), 0);
    fs::create_symlink(profile, "shared/x.vgx");
    ASSERT_EQ(lchown("shared/x.vgx", c.link_owner, static_cast<gid_t>(-1)), 0);
    fs::create_symlink("shared/x.vgx", "chain.vgx");
    FileStatus status = platform::write_file_safely(c.name, {'n', 'e', 'w'});
    EXPECT_EQ(status.ok(), c.followed) << status.reason();
    EXPECT_EQ(textof(profile), c.followed ? "new" : "mine");
    EXPECT_EQ(fs::directory_iterator("home")->path().filename(), "profile");
    EXPECT_EQ(std::distance(fs::directory_iterator("home"), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator("shared"), fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::is_symlink("shared/x.vgx"));
    if (!c.followed) {
      EXPECT_EQ(status.failed, FileStep::link);
      EXPECT_EQ(status.error, EACCES);
      EXPECT_EQ(status.reason(), "Permission denied (another user's link in a shared folder)");
    }
  }
}

// The same rule for a link that stands for a folder on the name's way: another user's link
// to a folder in a shared folder is not followed, whether the name holds it or a link leads
// through it.
TEST_F(Files, InASharedFolderASaveGoesThroughOnlyTheUsersOrTheFolderOwnersLinkToAFolder) {
  if (geteuid() != 0) GTEST_SKIP() << "links of another user can be made only by root";
  const uid_t me = geteuid(), other = 65534;
  struct Case {
    const char* what;
    unsigned folder_mode;
    uid_t folder_owner, link_owner;
    const char* name;
    bool followed;
  };
  const Case cases[] = {
      {"another user's link to a folder in a shared folder", 01777, me, other, "shared/home/profile", false},
      {"the user's own link", 01777, other, me, "shared/home/profile", true},
      {"the folder owner's link", 01777, other, other, "shared/home/profile", true},
      {"a folder not sticky", 0777, me, other, "shared/home/profile", true},
      {"a link of the user's to a folder through it", 01777, me, other, "mine/profile", false},
      {"a link of the user's to a file through it", 01777, me, other, "chain.vgx", false},
      {"through it and back up", 01777, me, other, "shared/home/../home/profile", false},
  };
  const std::string profile = (dir_ / "home" / "profile").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    fs::create_directory("home");
    put(profile, "mine");
    fs::create_directory("shared");
    ASSERT_EQ(chmod("shared", c.folder_mode), 0);
    ASSERT_EQ(chown("shared", c.folder_owner, static_cast<gid_t>(-1)), 0);
    fs::create_directory_symlink(dir_ / "home", "shared/home");
    ASSERT_EQ(lchown("shared/home", c.link_owner, static_cast<gid_t>(-1)), 0);
    fs::create_directory_symlink("shared/home", "mine");
    fs::create_symlink("shared/home/profile", "chain.vgx");
    FileStatus status = platform::write_file_safely(c.name, {'n', 'e', 'w'});
    EXPECT_EQ(status.ok(), c.followed) << status.reason();
    EXPECT_EQ(textof(profile), c.followed ? "new" : "mine");
    EXPECT_EQ(std::distance(fs::directory_iterator("home"), fs::directory_iterator()), 1);
    if (!c.followed) {
      EXPECT_EQ(status.failed, FileStep::link);
      EXPECT_EQ(status.error, EACCES);
    }
  }
}

// ---- what the save says of a name ----

// A name is invalid only where it cannot be looked up: a file or folder that goes while the
// save runs is said in the system's words, not taken for a fault of the name.
TEST_F(Files, OnlyANameThatCannotBeFoundIsABadName) {
  struct Case {
    const char* what;
    const char* name;
    void (*inject)();
    FileStep failed;
    int error;
    bool badname;
  };
  const Case cases[] = {
      {"a folder that is not there", "none/font.vgx", [] {}, FileStep::find, ENOENT, true},
      {"a folder that is a file", "plain/font.vgx", [] {}, FileStep::find, ENOTDIR, true},
      {"a name ending in a slash", "folder/", [] {}, FileStep::find, EISDIR, true},
      {"the file deleted during the save", "folder/font.vgx",
       [] {
         os::calls.access = [](const char* path, int mode) {
           fs::remove(path);
           return os::real.access(path, mode);
         };
       },
       FileStep::check, ENOENT, false},
      {"the folder deleted during the save", "folder/font.vgx",
       [] {
         os::calls.openat = [](int folder, const char* path, int flags, mode_t mode) {
           std::error_code ignored;
           fs::remove_all("folder", ignored);
           return os::real.openat(folder, path, flags, mode);
         };
       },
       FileStep::open, ENOENT, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    os::calls = os::real;
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    put("plain", "");
    fs::create_directory("folder");
    put("folder/font.vgx", "old");
    c.inject();
    FileStatus status = platform::write_file_safely(c.name, {'n', 'e', 'w'});
    os::calls = os::real;
    EXPECT_EQ(status.failed, c.failed);
    EXPECT_EQ(status.error, c.error);
    EXPECT_EQ(status.badname(), c.badname);
  }
}

// A folder is found through links; anything else under the name is ENOTDIR, and a name that is
// not there (or whose link leads nowhere) the system's own reason.
TEST_F(Files, AFolderIsFoundThroughLinksAndAnythingElseIsNoFolder) {
  fs::create_directory("folder");
  put("plain", "");
  fs::create_directory_symlink("folder", "tofolder");
  fs::create_symlink("plain", "toplain");
  fs::create_symlink("none", "tonone");
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  struct Case {
    const char* name;
    FileStep failed;
    int error;
  };
  const Case cases[] = {
      {"folder", FileStep::none, 0},        {"folder/", FileStep::none, 0},
      {"tofolder", FileStep::none, 0},      {"plain", FileStep::find, ENOTDIR},
      {"toplain", FileStep::find, ENOTDIR}, {"pipe", FileStep::find, ENOTDIR},
      {"none", FileStep::find, ENOENT},     {"tonone", FileStep::find, ENOENT},
      {"plain/", FileStep::find, ENOTDIR},  {"none/sub", FileStep::find, ENOENT},
  };
  for (const Case& c : cases) {
    const FileStatus status = platform::find_folder(c.name);
    EXPECT_EQ(status.failed, c.failed) << c.name;
    EXPECT_EQ(status.error, c.error) << c.name;
  }
}

}  // namespace
