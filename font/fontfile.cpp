// The font file, saved so that a font is never lost and read only when it is whole.
//
// A save writes the whole file under a fresh name in the target's own folder, checks every
// write and the close, flushes the file to disk and only then renames it over the target: the
// old file is replaced in one step or not at all, and a failed save removes what it wrote. A
// symbolic link is followed to the file it names, so the link stays and that file receives
// the font. A read asks the file system for the size, reads the bytes into a buffer of its
// own and touches the font state only once the whole file is in.
#include "font/fontfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <optional>
#include <random>
#include <string>

#include "font/font.h"
#include "font/osfile.h"

namespace font {

namespace {

using os::calls;

constexpr int kMaxLinks = 40;        // links followed before a name counts as a loop
constexpr int kTempTries = 100;      // fresh names tried before giving up
constexpr size_t kTempStemChars = 200;  // keeps the temporary name within a name's limit

// The file a save lands in: the end of the chain of links, as it stands now.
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

// Follows symbolic links from name to the file they end at, which may not exist yet.
std::optional<Target> resolve(const char* name) {
  Target target{name};
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    if (calls.lstat(target.path.c_str(), &target.info) != 0) {
      if (errno != ENOENT) return std::nullopt;
      return target;
    }
    if (!S_ISLNK(target.info.st_mode)) {
      target.exists = true;
      return target;
    }
    char link[PATH_MAX];
    ssize_t n = calls.readlink(target.path.c_str(), link, sizeof link);
    if (n <= 0 || n == static_cast<ssize_t>(sizeof link)) return std::nullopt;
    std::string next(link, static_cast<size_t>(n));
    target.path = next[0] == '/' ? next : folderof(target.path) + next;
  }
  return std::nullopt;
}

// Creates a new file of a name no file has, beside target; its name goes to temp. The mode
// asked for is 0666, so a new font file gets the mode the umask makes of it. -1 on failure.
int createtemp(const std::string& target, std::string& temp) {
  static std::minstd_rand next(static_cast<unsigned>(std::time(nullptr)) ^
                               static_cast<unsigned>(getpid()));
  static const char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  const std::string stem = folderof(target) + "." + baseof(target).substr(0, kTempStemChars) + ".";
  for (int tries = 0; tries < kTempTries; ++tries) {
    temp = stem;
    for (int n = 0; n < 6; ++n) temp += kDigits[next() % (sizeof kDigits - 1)];
    int fd = calls.open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Gives the new file the old one's owner where the system lets us, and its permissions.
bool keepattributes(int fd, const struct stat& old) {
  (void)calls.fchown(fd, old.st_uid, old.st_gid);  // only a privileged user may give files away
  return calls.fchmod(fd, old.st_mode & 07777) == 0;
}

// Writes all of bytes; false on any failure, a short write that cannot go on included.
bool writeall(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = calls.write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Reads exactly bytes.size() bytes; false on an error or an end before that.
bool readall(int fd, std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = calls.read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself durable. The font is saved by then, so a failure here changes nothing.
void syncfolder(const std::string& target) {
  std::string folder = folderof(target);
  int fd = calls.open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return;
  (void)calls.fsync(fd);
  (void)calls.close(fd);
}

// The bytes of a font file read whole; empty when name is no font file.
std::vector<uint8_t> readbytes(int fd) {
  struct stat info;
  if (calls.fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return {};
  if (heightforsize(info.st_size) == 0) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
  if (!readall(fd, bytes)) return {};
  return bytes;
}

void unpackfont(const std::vector<uint8_t>& bytes) {
  const int height = heightforsize(static_cast<long long>(bytes.size()));
  for (int n = 0; n <= 255; ++n)
    for (int y = 1; y <= 16; ++y)
      for (int x = 1; x <= 8; ++x) table[n][x][y] = 0;
  for (int n = 0; n <= 255; ++n)
    for (int r = 1; r <= height; ++r) {
      const uint8_t row = bytes[static_cast<size_t>(n * height + r - 1)];
      for (int x = 1; x <= 8; ++x) table[n][x][r] = (row >> (8 - x)) & 1;
    }
  fontsize = static_cast<int16_t>(height);
  changed = 0;
}

}  // namespace

int heightforsize(long long bytes) {
  if (bytes == 4096) return 16;
  if (bytes == 3584) return 14;
  if (bytes == 2048) return 8;
  return 0;
}

std::vector<uint8_t> packfont() {
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(256 * fontsize));
  for (int n = 0; n <= 255; ++n)
    for (int r = 1; r <= fontsize; ++r) {
      uint8_t row = 0;
      for (int x = 1; x <= 8; ++x)
        if (table[n][x][r] == 1) row = static_cast<uint8_t>(row | 1 << (8 - x));
      bytes.push_back(row);
    }
  return bytes;
}

bool writebytes(const char* name, const std::vector<uint8_t>& bytes) {
  std::optional<Target> target = resolve(name);
  if (!target) return false;
  if (baseof(target->path).empty()) {
    errno = EISDIR;
    return false;
  }
  // Refuse what an open for writing would refuse: anything but a file, or a file we may not
  // write. A file without any write permission is read-only for every user, root included.
  if (target->exists && (!S_ISREG(target->info.st_mode) || (target->info.st_mode & 0222) == 0 ||
                         calls.access(target->path.c_str(), W_OK) != 0)) {
    errno = S_ISREG(target->info.st_mode) ? EACCES : EISDIR;
    return false;
  }

  std::string temp;
  int fd = createtemp(target->path, temp);
  if (fd < 0) return false;
  bool ok = (!target->exists || keepattributes(fd, target->info)) && writeall(fd, bytes) &&
            calls.fsync(fd) == 0;
  ok = calls.close(fd) == 0 && ok;
  ok = ok && calls.rename(temp.c_str(), target->path.c_str()) == 0;
  if (!ok) {
    const int why = errno;
    (void)calls.unlink(temp.c_str());
    errno = why;
    return false;
  }
  syncfolder(target->path);
  return true;
}

bool writefont(const char* name) { return writebytes(name, packfont()); }

bool writenewfont(const char* name) {
  int fd = calls.open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = writeall(fd, packfont()) && calls.fsync(fd) == 0;
  ok = calls.close(fd) == 0 && ok;
  if (!ok) (void)calls.unlink(name);  // O_EXCL made it ours: a partial file helps nobody
  return ok;
}

ReadResult readfont(const char* name) {
  // Non-blocking, so that a pipe without a writer is turned away instead of waited on.
  int fd = calls.open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (fd < 0) return errno == ENOENT ? ReadResult::missing : ReadResult::notfont;
  std::vector<uint8_t> bytes = readbytes(fd);
  (void)calls.close(fd);
  if (bytes.empty()) return ReadResult::notfont;
  unpackfont(bytes);
  return ReadResult::read;
}

std::optional<std::vector<uint8_t>> readwhole(const char* name, std::size_t max_bytes) {
  int fd = calls.open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  struct stat info;
  int why = 0;
  std::vector<uint8_t> bytes;
  if (calls.fstat(fd, &info) != 0) {
    why = errno;
  } else if (!S_ISREG(info.st_mode)) {
    why = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  } else if (static_cast<unsigned long long>(info.st_size) > max_bytes) {
    why = EFBIG;
  } else {
    bytes.resize(static_cast<std::size_t>(info.st_size));
    errno = 0;
    if (!readall(fd, bytes)) why = errno != 0 ? errno : EIO;
  }
  (void)calls.close(fd);
  if (why != 0) {
    errno = why;
    return std::nullopt;
  }
  return bytes;
}

}  // namespace font
