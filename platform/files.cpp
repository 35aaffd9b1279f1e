// Files, through the table of system calls in oscalls.h.
//
// A safe write puts the whole file under a fresh name in the target's own folder, checks every
// write and the close, flushes the file to disk and only then renames it over the target: the
// old file is replaced in one step or not at all, and a failed write removes what it wrote. A
// read asks the file system for the size and reads the bytes into a buffer of its own.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>

#include "platform/oscalls.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform {

namespace {

using os::calls;

constexpr int kMaxLinks = 40;            // links followed before a name counts as a loop
constexpr int kTempTries = 100;          // fresh names tried before giving up
constexpr size_t kTempStemChars = 200;   // keeps the temporary name within a name's limit
constexpr off_t kLongestList = 4 << 20;  // a files.txt longer than this is none of ours

FileStatus failed(FileStep step, int error) { return FileStatus{step, error}; }
// The step failed with the reason the system just gave.
FileStatus failed(FileStep step) { return failed(step, errno); }

// The file a safe write lands in: the end of the chain of links, as it stands now.
struct Target {
  std::string path;
  bool exists = false;
  struct stat info {};
};

// The folder part of a path with its '/', or "" for the current folder.
std::string folderof(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string baseof(const std::string& path) { return path.substr(folderof(path).size()); }

// Whether the link at path (link: what lstat said of it) may be followed. In a folder that is
// sticky and writable by all, anyone may put a link under any free name, so only a link of the
// user or of the folder's owner is: another user's link could send the save to a file of ours.
bool mayfollow(const std::string& path, const struct stat& link) {
  if (link.st_uid == geteuid()) return true;
  const std::string where = folderof(path);
  struct stat folder;
  if (calls.stat(where.empty() ? "." : where.c_str(), &folder) != 0) return false;
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == folder.st_uid;
}

// Puts the parts of path between its '/'s on top of `rest`, its first part on top; a path that
// ends in '/' has an empty last part, so that the look-up of what it names keeps the '/'.
void pushparts(const std::string& path, std::vector<std::string>& rest) {
  std::vector<std::string> parts;
  for (size_t at = 0; at < path.size();) {
    size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    if (slash > at) parts.push_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  if (!path.empty() && path.back() == '/' && path != "/") parts.emplace_back();
  rest.insert(rest.end(), parts.rbegin(), parts.rend());
}

// Follows symbolic links from name to the file they end at, which may not exist yet, into
// target: the name is walked a part at a time, as the system walks it, so that every link on
// the way, a folder's as well as the file's, is checked (mayfollow) before it is followed and
// replaced by what it names. Fails at FileStep::find with the system's reason (ELOOP for more
// links than the system follows), or at FileStep::link for a link that may not be followed.
// A folder on the way that cannot be looked up is left to the look-up of the last part, which
// then fails with the system's reason.
FileStatus resolve(const std::string& name, Target& target) {
  std::string walked = !name.empty() && name[0] == '/' ? "/" : "";  // no link in it, ends in '/'
  std::vector<std::string> rest;
  pushparts(name, rest);
  int links = 0;
  while (!rest.empty()) {
    const std::string path = walked + rest.back();
    rest.pop_back();
    struct stat info;
    if (calls.lstat(path.c_str(), &info) != 0) {
      if (!rest.empty()) {
        walked = path + "/";
        continue;
      }
      if (errno != ENOENT) return failed(FileStep::find);
      target.path = path;
      return {};
    }
    if (!S_ISLNK(info.st_mode)) {
      if (!rest.empty()) {
        walked = path + "/";
        continue;
      }
      target.path = path;
      target.info = info;
      target.exists = true;
      return {};
    }
    if (!mayfollow(path, info)) return failed(FileStep::link, EACCES);
    if (++links > kMaxLinks) return failed(FileStep::find, ELOOP);
    char link[PATH_MAX];
    ssize_t n = calls.readlink(path.c_str(), link, sizeof link);
    if (n <= 0 || n == static_cast<ssize_t>(sizeof link)) {
      if (n >= 0) errno = ENAMETOOLONG;
      return failed(FileStep::find);
    }
    const std::string next(link, static_cast<size_t>(n));
    if (next[0] == '/') walked.assign(1, '/');
    pushparts(next, rest);
  }
  target.path = walked;  // a name of folders alone ("", "/", a link to "/"): no file part
  return {};
}

// ".BASE.", the start of every temporary file's name of a save of base.
std::string tempstem(const std::string& base) {
  std::string stem(1, '.');
  stem.append(base, 0, kTempStemChars);
  stem += '.';
  return stem;
}

// The number of this process in the names of its temporary files: its id, except in a web
// page, where every page has the same id (42); there a number drawn once a run stands for it,
// so that neither the name nor the random letters after it are the same in two pages.
unsigned processnumber() {
#ifdef __EMSCRIPTEN__
  static const unsigned drawn = std::random_device{}() % 1000000000u;  // at most 9 digits
  return drawn;
#else
  return static_cast<unsigned>(getpid());
#endif
}

// The name of a temporary file of a save of base: ".BASE.PID.XXXXXX", the process number and
// the random letters keeping saves of one name by different processes apart.
std::string tempname(const std::string& base) {
  static std::minstd_rand next(static_cast<unsigned>(std::time(nullptr)) ^ processnumber());
  static const char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string temp = tempstem(base);
  temp += std::to_string(processnumber());
  temp += '.';
  for (int n = 0; n < 6; ++n) temp += kDigits[next() % (sizeof kDigits - 1)];
  return temp;
}

// Whether `name` is the name of a temporary file of a save of base.
bool istempname(const std::string& name, const std::string& base) {
  const std::string stem = tempstem(base);
  if (name.size() <= stem.size() || name.compare(0, stem.size(), stem) != 0) return false;
  const std::string rest = name.substr(stem.size());  // PID.XXXXXX
  const size_t dot = rest.find('.');
  if (dot == 0 || dot == std::string::npos || dot > 9 || rest.size() != dot + 7) return false;
  for (size_t n = 0; n < dot; ++n)
    if (rest[n] < '0' || rest[n] > '9') return false;
  for (size_t n = dot + 1; n < rest.size(); ++n)
    if (!std::islower(static_cast<unsigned char>(rest[n])) &&
        !std::isdigit(static_cast<unsigned char>(rest[n])))
      return false;
  return true;
}

// Whether the open file fd is the regular file that stands under name in the folder.
bool isnamed(int fd, int folder, const std::string& name) {
  struct stat open, named;
  return calls.fstat(fd, &open) == 0 &&
         calls.fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(named.st_mode) &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Takes the lock of a save's temporary file, waiting (only ever for a save that checks
// whether the file is left over). A file system without locks leaves the file unlocked.
void lockfile(int fd) {
  while (calls.flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
}

// Removes the temporary file `name` when it is left over from a save that was killed: when
// its lock can be taken, which a living save holds. A save in another process, another PID
// namespace or on another host that shares the folder holds it alike.
void removeifstale(int folder, const std::string& name) {
  struct stat info;
  if (calls.fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) return;
  constexpr int kOpen = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = calls.openat(folder, name.c_str(), O_RDONLY | kOpen, 0);
  if (fd < 0 && errno == EACCES) fd = calls.openat(folder, name.c_str(), O_WRONLY | kOpen, 0);
  if (fd < 0) return;
  if (calls.flock(fd, LOCK_EX | LOCK_NB) == 0 && isnamed(fd, folder, name))
    (void)calls.unlinkat(folder, name.c_str(), 0);
  (void)calls.close(fd);
}

// Removes the temporary files that earlier saves of base left behind when they were killed.
void removestale(int folder, const std::string& folderpath, const std::string& base) {
  DIR* listing = calls.opendir(folderpath.empty() ? "." : folderpath.c_str());
  if (listing == nullptr) return;
  std::vector<std::string> temps;
  while (const struct dirent* entry = calls.readdir(listing))
    if (istempname(entry->d_name, base)) temps.push_back(entry->d_name);
  (void)calls.closedir(listing);
  for (const std::string& name : temps) removeifstale(folder, name);
}

// The folder of a safe write, opened once: every later step names its files from it, so a
// folder moved or replaced meanwhile cannot send the file anywhere else.
class Folder {
 public:
  explicit Folder(const std::string& path)
      : path_(path),
        fd_(calls.open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0)) {}
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder() {
    if (fd_ >= 0) (void)calls.close(fd_);
  }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int fd_;
};

// Gives the new file the old one's owner where the system lets us, and its permissions.
bool keepattributes(int fd, const struct stat& old) {
  (void)calls.fchown(fd, old.st_uid, old.st_gid);  // only a privileged user may give files away
  return calls.fchmod(fd, old.st_mode & 07777) == 0;
}

// Writes all of the `size` bytes at `data`; a short write that cannot go on fails with ENOSPC.
FileStatus writeall(int fd, const uint8_t* data, std::size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = calls.write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failed(FileStep::write);
    if (n == 0) return failed(FileStep::write, ENOSPC);
    done += static_cast<size_t>(n);
  }
  return {};
}

FileStatus writeall(int fd, const std::vector<uint8_t>& bytes) {
  return writeall(fd, bytes.data(), bytes.size());
}

// Writes all of the bytes, flushes them to disk and closes fd, which is closed in every case.
FileStatus finish(int fd, const uint8_t* data, std::size_t size) {
  FileStatus status = writeall(fd, data, size);
  if (status.ok() && calls.fsync(fd) != 0) status = failed(FileStep::sync);
  if (calls.close(fd) != 0 && status.ok()) status = failed(FileStep::close);
  return status;
}

// Reads exactly bytes.size() bytes; an end before that fails with error 0.
FileStatus readall(int fd, std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = calls.read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failed(FileStep::read);
    if (n == 0) return failed(FileStep::read, 0);
    done += static_cast<size_t>(n);
  }
  return {};
}

bool isregular(const std::string& path) {
  struct stat info;
  return calls.stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Gives the new file fd the old one's attributes, writes all of bytes and flushes them to disk.
FileStatus fill(int fd, const Target& target, const std::vector<uint8_t>& bytes) {
  if (target.exists && !keepattributes(fd, target.info)) return failed(FileStep::write);
  FileStatus status = writeall(fd, bytes);
  if (status.ok() && calls.fsync(fd) != 0) status = failed(FileStep::sync);
  return status;
}

// The temporary file of a save while it lives: its name in the folder, and a second
// descriptor of it that holds its lock until the file has taken the target's place, so that
// the file itself is closed (and the close checked) before the rename.
struct Temp {
  std::string name;
  int lock = -1;
};

void unlock(Temp& temp) {
  if (temp.lock >= 0) (void)calls.close(temp.lock);
  temp.lock = -1;
}

// Closes the temporary file fd, its lock kept in temp, and removes it when status or the close
// failed.
FileStatus closetemp(int fd, const Folder& folder, FileStatus status, bool named, Temp& temp) {
  if (status.ok() && (temp.lock = calls.dup(fd)) < 0) status = failed(FileStep::open);
  if (calls.close(fd) != 0 && status.ok()) status = failed(FileStep::close);
  if (!status.ok()) {
    if (named) (void)calls.unlinkat(folder.fd(), temp.name.c_str(), 0);
    unlock(temp);
  }
  return status;
}

// A new file under a fresh temporary name in the folder, locked; -1 when none can be made.
int opentemp(const Folder& folder, const std::string& base, Temp& temp) {
  for (int tries = 0; tries < kTempTries; ++tries) {
    temp.name = tempname(base);
    int fd = calls.openat(folder.fd(), temp.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return -1;
    // Between the open and the lock another save may have taken the file for a leftover and
    // removed it: the name is then no longer this file, and another is made.
    lockfile(fd);
    if (isnamed(fd, folder.fd(), temp.name)) return fd;
    (void)calls.close(fd);
  }
  errno = EEXIST;
  return -1;
}

// Writes bytes to a new file in the folder and gives it a temporary name there, in temp, its
// lock held through temp.lock.
//
// The file is made unnamed (O_TMPFILE), locked, and named only once it is whole, right before
// it takes the target's place: a save killed while it writes leaves nothing. Where the file
// system cannot make or name such a file, it is written under its temporary name from the
// start. Either way the temporary files that killed saves of the same target left are removed
// first.
FileStatus writetemp(const Folder& folder, const std::string& base, const Target& target,
                     const std::vector<uint8_t>& bytes, Temp& temp) {
  removestale(folder.fd(), folder.path(), base);
  int fd = calls.openat(folder.fd(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd >= 0) {
    lockfile(fd);  // before the file has a name: no other save can take it for a leftover
    FileStatus status = fill(fd, target, bytes);
    bool named = false;
    if (status.ok()) {
      temp.name = tempname(base);
      const std::string self = "/proc/self/fd/" + std::to_string(fd);
      named = calls.linkat(AT_FDCWD, self.c_str(), folder.fd(), temp.name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    }
    if (!named && status.ok()) {
      (void)calls.close(fd);  // a file system that cannot name it: written again, under a name
    } else {
      return closetemp(fd, folder, status, named, temp);
    }
  }
  fd = opentemp(folder, base, temp);
  if (fd < 0) return failed(FileStep::open);
  return closetemp(fd, folder, fill(fd, target, bytes), true, temp);
}

bool unsupported(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

// Puts the whole file temp in the place of base, which is checked again right here through
// the folder: only no file, or a regular file, is ever replaced. Where the file system swaps
// two names in one step, the replaced file is checked once more after the swap and swapped
// back unless it is a regular file, so that whatever changes meanwhile, nothing else is
// replaced. temp is gone afterwards, unless swapping back failed (it then holds what stood
// under base, and stays).
FileStatus replace(int folder, const std::string& temp, const std::string& base) {
  auto drop = [&](FileStatus status) {
    (void)calls.unlinkat(folder, temp.c_str(), 0);
    return status;
  };
  struct stat now;
  if (calls.fstatat(folder, base.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) return drop(failed(FileStep::check));
    if (calls.renameat2(folder, temp.c_str(), folder, base.c_str(), RENAME_NOREPLACE) == 0) return {};
    if (!unsupported(errno)) return drop(failed(FileStep::rename));
  } else {
    if (S_ISDIR(now.st_mode)) return drop(failed(FileStep::check, EISDIR));
    if (!S_ISREG(now.st_mode)) return drop(failed(FileStep::check, 0));
    if (calls.renameat2(folder, temp.c_str(), folder, base.c_str(), RENAME_EXCHANGE) == 0) {
      struct stat old;
      if (calls.fstatat(folder, temp.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode))
        return drop({});
      if (calls.renameat2(folder, temp.c_str(), folder, base.c_str(), RENAME_EXCHANGE) != 0)
        return failed(FileStep::rename);
      return drop(failed(FileStep::check, 0));
    }
    if (!unsupported(errno)) return drop(failed(FileStep::rename));
  }
  // A file system without those swaps: the check just made stands.
  if (calls.renameat2(folder, temp.c_str(), folder, base.c_str(), 0) != 0)
    return drop(failed(FileStep::rename));
  return {};
}

// Whether a name is one a listing takes: by the filter, else by ending in ".vgx".
bool takes(NameFilter accept, const std::string& name) {
  return accept ? accept(name) : name.size() > 4 && name.compare(name.size() - 4, 4, ".vgx") == 0;
}

// Whether the open file fd is a regular file that holds a list of font files as
// list_font_files writes it: names the filter takes, no folder in them, one a line.
bool ourlisting(int fd, NameFilter accept) {
  struct stat info;
  if (calls.fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kLongestList) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
  if (!readall(fd, bytes).ok()) return false;
  const std::string text(bytes.begin(), bytes.end());
  if (!text.empty() && text.back() != '\n') return false;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    if (!takes(accept, line)) return false;
    if (line.find('/') != std::string::npos || line.find('\0') != std::string::npos) return false;
    at = end + 1;
  }
  return true;
}

}  // namespace

namespace {

// Why the browser's storage did not keep a saved file, in the words of the saving error.
std::string storereason(int error) {
  switch (error) {
    case EXDEV:
      return "outside /fonts, the only folder the browser keeps";
    case ENOSPC:
      return "the browser's storage is full: Download keeps a copy";
    case ECANCELED:
      return "changed in another tab, not replaced: Download keeps a copy";
    default:
      return "the browser did not store it: Download keeps a copy";
  }
}

#ifdef __EMSCRIPTEN__
// clang-format off
// Whether the page stores a file under path (links resolved): 1 or 0.
EM_JS(int, page_keeps, (const char* path), {
  return Module.host && Module.host.keeps ? (Module.host.keeps(UTF8ToString(path)) ? 1 : 0) : 1;
});
// The page stores the file saved under path, and says how that went: 0 stored, 1 full, 2
// changed in another tab and kept there, 3 failed.
EM_ASYNC_JS(int, page_store, (const char* path), {
  return Module.host && Module.host.store ? await Module.host.store(UTF8ToString(path)) : 0;
});
// clang-format on

// The error a save fails with when the page did not store its file; 0 when it did.
int storeerror(const std::string& path) {
  switch (page_store(path.c_str())) {
    case 0:
      return 0;
    case 1:
      return ENOSPC;
    case 2:
      return ECANCELED;
    default:
      return EIO;
  }
}
#endif

}  // namespace

bool FileStatus::missing() const { return failed == FileStep::open && error == ENOENT; }

bool FileStatus::badname() const {
  return failed == FileStep::find &&
         (error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG || error == EISDIR);
}

std::string FileStatus::reason() const {
  if (error == 0) return "";
  if (failed == FileStep::store) return storereason(error);
  std::string text = std::strerror(error);
  if (failed == FileStep::link) text += " (another user's link in a shared folder)";
  return text;
}

namespace {

// read_file, of at most `most` bytes from the start of the file.
FileBytes readregular(const std::string& name, bool (*accept_size)(long long bytes), std::size_t most) {
  FileBytes result;
  // Non-blocking, so that a pipe without a writer is turned away instead of waited on.
  int fd = calls.open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (fd < 0) {
    result.status = failed(FileStep::open);
    return result;
  }
  struct stat info;
  if (calls.fstat(fd, &info) != 0) {
    result.status = failed(FileStep::check);
  } else if (S_ISDIR(info.st_mode)) {
    result.status = failed(FileStep::check, EISDIR);
  } else if (!S_ISREG(info.st_mode) || (accept_size && !accept_size(info.st_size))) {
    result.status = failed(FileStep::check, 0);
  } else {
    result.size = info.st_size;
    result.bytes.resize(std::min(static_cast<std::size_t>(info.st_size), most));
    result.status = readall(fd, result.bytes);
    if (!result.status.ok()) result.bytes.clear();
  }
  (void)calls.close(fd);
  return result;
}

}  // namespace

FileBytes read_file(const std::string& name, bool (*accept_size)(long long bytes)) {
  return readregular(name, accept_size, SIZE_MAX);
}

FileBytes read_file_start(const std::string& name, std::size_t most) { return readregular(name, nullptr, most); }

FileStatus write_file_safely(const std::string& name, const std::vector<uint8_t>& bytes) {
  Target target;
  FileStatus status = resolve(name, target);
  if (!status.ok()) return status;
  if (baseof(target.path).empty()) return failed(FileStep::find, EISDIR);
#ifdef __EMSCRIPTEN__
  if (!page_keeps(target.path.c_str())) return failed(FileStep::store, EXDEV);
#endif
  // Refuse what an open for writing would refuse: anything but a file, or a file we may not
  // write. A file without any write permission is read-only for every user, root included.
  if (target.exists) {
    if (S_ISDIR(target.info.st_mode)) return failed(FileStep::check, EISDIR);
    if (!S_ISREG(target.info.st_mode)) return failed(FileStep::check, 0);
    if ((target.info.st_mode & 0222) == 0) return failed(FileStep::check, EACCES);
    if (calls.access(target.path.c_str(), W_OK) != 0) return failed(FileStep::check);
  }

  Folder folder(folderof(target.path));
  // A folder on the name's way that is not there, or no folder, is part of finding the name.
  if (folder.fd() < 0) return failed(errno == ENOENT || errno == ENOTDIR ? FileStep::find : FileStep::open);
  const std::string base = baseof(target.path);
  Temp temp;
  status = writetemp(folder, base, target, bytes, temp);
  if (!status.ok()) return status;
  // The file's bytes reached the disk before it took the name (fill), which is what keeps the
  // old file whole: a crash leaves under the name the old file or the new one, each complete.
  // The folder is not synced after the rename: that would only hurry the rename onto the disk,
  // which the file system's own commit does a few seconds later.
  status = replace(folder.fd(), temp.name, base);
  unlock(temp);
#ifdef __EMSCRIPTEN__
  if (status.ok())
    if (const int error = storeerror(target.path)) return failed(FileStep::store, error);
#endif
  return status;
}

FileStatus write_new_file(const std::string& name, const std::vector<uint8_t>& bytes, unsigned mode) {
  return write_new_file(name.c_str(), bytes.data(), bytes.size(), mode);
}

FileStatus write_new_file(const char* name, const uint8_t* data, std::size_t size, unsigned mode) {
  int fd = calls.open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) return failed(FileStep::open);
  FileStatus status = finish(fd, data, size);
  if (!status.ok()) (void)calls.unlink(name);  // O_EXCL made it ours: a partial file helps nobody
  return status;
}

namespace {

// Puts stem, "-N" when n > 1 (n below 100), and ending into name; false when they do not fit.
bool keptname(char* name, std::size_t size, const KeptFile::Place& place, int n, const std::string& ending) {
  const std::size_t stem = place.stem.size(), number = n > 1 ? (n > 9 ? 3 : 2) : 0;
  if (stem + number + ending.size() >= size) return false;
  std::memcpy(name, place.stem.data(), stem);
  if (number > 0) {
    name[stem] = '-';
    if (n > 9) name[stem + 1] = static_cast<char>('0' + n / 10);
    name[stem + number - 1] = static_cast<char>('0' + n % 10);
  }
  std::memcpy(name + stem + number, ending.data(), ending.size());
  name[stem + number + ending.size()] = 0;
  return true;
}

// Makes the folders missing on the way to the file `path`, for the user alone, as
// make_private_folders does, in place of allocating: each '/' is a moment the end of the name.
bool makefoldersto(char* path) {
  char* last = std::strrchr(path, '/');
  if (last == nullptr || last == path) return true;
  for (char* p = path + 1; p <= last; ++p) {
    if (*p != '/') continue;
    *p = 0;
    const bool made = calls.mkdir(path, 0700) == 0 || errno == EEXIST;
    *p = '/';
    if (!made) return false;
  }
  *last = 0;
  struct stat info;
  const bool folder = calls.stat(path, &info) == 0 && S_ISDIR(info.st_mode);
  *last = '/';
  return folder;
}

}  // namespace

bool write_kept_file(const KeptFile& kept, char* name, std::size_t size) {
  for (const KeptFile::Place& place : kept.places)
    for (int n = 1; n < 100 && keptname(name, size, place, n, kept.ending); ++n) {
      if (n == 1 && place.private_folders && !makefoldersto(name)) break;
      const FileStatus status = write_new_file(name, kept.bytes.data(), kept.bytes.size(), place.mode);
      if (status.ok()) return true;
      if (status.failed != FileStep::open || status.error != EEXIST) break;  // not for a taken name
    }
  return false;
}

FileStatus write_file(const std::string& name, const std::vector<uint8_t>& bytes) {
  int fd = calls.open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return failed(FileStep::open);
  FileStatus status = writeall(fd, bytes);
  if (calls.close(fd) != 0 && status.ok()) status = failed(FileStep::close);
  return status;
}

bool file_exists(const std::string& name) {
  struct stat info;
  return calls.stat(name.c_str(), &info) == 0;
}

FileStatus find_folder(const std::string& name) {
  struct stat info;
  if (calls.stat(name.c_str(), &info) != 0) return {FileStep::find, errno};
  if (!S_ISDIR(info.st_mode)) return {FileStep::find, ENOTDIR};
  return {};
}

FileIdentity file_identity(const std::string& name) {
  struct stat info;
  if (calls.stat(name.c_str(), &info) == 0) return {info.st_dev, info.st_ino, ""};
  const std::string folder = folderof(name);
  char resolved[PATH_MAX];
  if (::realpath(folder.empty() ? "." : folder.c_str(), resolved) == nullptr) return {0, 0, name};
  return {0, 0, std::string(resolved) + "/" + baseof(name)};
}

bool make_private_folders(const std::string& path) {
  for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string folder = path.substr(0, end);
    if (!folder.empty() && calls.mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (end == std::string::npos) break;
  }
  struct stat info;
  return calls.stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::vector<std::string> font_file_names(NameFilter accept) {
  std::vector<std::string> names;
  DIR* folder = calls.opendir(".");
  if (folder == nullptr) return names;
  while (const struct dirent* entry = calls.readdir(folder)) {
    std::string name = entry->d_name;
    if (takes(accept, name) && isregular(name)) names.push_back(name);
  }
  (void)calls.closedir(folder);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<FolderEntry> folder_entries(const std::string& folder) {
  std::vector<FolderEntry> entries;
  DIR* dir = calls.opendir(folder.c_str());
  if (dir == nullptr) return entries;
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  while (const struct dirent* entry = calls.readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // The folder's own note of the type spares a stat; a link or an unknown type is looked up.
    bool isfolder = entry->d_type == DT_DIR;
    bool isfile = entry->d_type == DT_REG;
    if (!isfolder && !isfile) {
      struct stat info;
      if (calls.stat((prefix + name).c_str(), &info) != 0) continue;
      isfolder = S_ISDIR(info.st_mode);
      isfile = S_ISREG(info.st_mode);
    }
    if (isfolder || isfile) entries.push_back({name, isfolder});
  }
  (void)calls.closedir(dir);
  return entries;
}

std::string current_folder() {
  char path[PATH_MAX];
  if (::getcwd(path, sizeof path) == nullptr) return ".";
  return path;
}

bool list_font_files(const char* list_name, NameFilter accept) {
  std::vector<uint8_t> text;
  for (const auto& name : font_file_names(accept)) {
    if (name.find('\n') != std::string::npos) continue;  // one name a line: it would split in two
    text.insert(text.end(), name.begin(), name.end());
    text.push_back('\n');
  }
  // A new list is made; one already there is rewritten only when it is a regular file that
  // holds such a list, never through a link, and a pipe is opened without waiting and left.
  int fd = calls.open(list_name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno != EEXIST) return false;
    fd = calls.open(list_name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd < 0) return false;
    if (!ourlisting(fd, accept) || calls.lseek(fd, 0, SEEK_SET) != 0 || calls.ftruncate(fd, 0) != 0) {
      (void)calls.close(fd);
      return false;
    }
  }
  FileStatus status = writeall(fd, text);
  if (calls.close(fd) != 0) return false;
  return status.ok();
}

std::string installed_file(const char* name, const char* folder) {
  char link[PATH_MAX];
  ssize_t n = calls.readlink("/proc/self/exe", link, sizeof link);
  if (n <= 0 || n == static_cast<ssize_t>(sizeof link)) return "";
  const std::string dir = folderof(std::string(link, static_cast<size_t>(n)));
  for (const std::string& candidate : {dir + name, dir + folder + name})
    if (isregular(candidate)) return candidate;
  return "";
}

}  // namespace platform
