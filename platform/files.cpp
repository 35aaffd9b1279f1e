// Files, through the table of system calls in oscalls.h.
//
// A safe write puts the whole file under a fresh name in the target's own folder, checks every
// write and the close, flushes the file to disk and only then renames it over the target: the
// old file is replaced in one step or not at all, and a failed write removes what it wrote. A
// read asks the file system for the size and reads the bytes into a buffer of its own.
#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <optional>
#include <random>

#include "platform/oscalls.h"

namespace platform {

namespace {

using os::calls;

constexpr int kMaxLinks = 40;           // links followed before a name counts as a loop
constexpr int kTempTries = 100;         // fresh names tried before giving up
constexpr size_t kTempStemChars = 200;  // keeps the temporary name within a name's limit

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

// Follows symbolic links from name to the file they end at, which may not exist yet. On
// failure errno holds the reason (ELOOP for a chain too long).
std::optional<Target> resolve(const std::string& name) {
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
    if (n <= 0 || n == static_cast<ssize_t>(sizeof link)) {
      if (n >= 0) errno = ENAMETOOLONG;
      return std::nullopt;
    }
    std::string next(link, static_cast<size_t>(n));
    target.path = next[0] == '/' ? next : folderof(target.path) + next;
  }
  errno = ELOOP;
  return std::nullopt;
}

// Creates a new file of a name no file has, beside target; its name goes to temp. The mode
// asked for is 0666, so a new file gets the mode the umask makes of it. -1 on failure.
int createtemp(const std::string& target, std::string& temp) {
  static std::minstd_rand next(static_cast<unsigned>(std::time(nullptr)) ^ static_cast<unsigned>(getpid()));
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

// Writes all of bytes; a short write that cannot go on fails with ENOSPC.
FileStatus writeall(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = calls.write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failed(FileStep::write);
    if (n == 0) return failed(FileStep::write, ENOSPC);
    done += static_cast<size_t>(n);
  }
  return {};
}

// Writes all of bytes, flushes them to disk and closes fd, which is closed in every case.
FileStatus finish(int fd, const std::vector<uint8_t>& bytes) {
  FileStatus status = writeall(fd, bytes);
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

// Makes the rename itself durable. The file is written by then, so a failure here changes nothing.
void syncfolder(const std::string& target) {
  std::string folder = folderof(target);
  int fd = calls.open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return;
  (void)calls.fsync(fd);
  (void)calls.close(fd);
}

bool isregular(const std::string& path) {
  struct stat info;
  return calls.stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

bool FileStatus::missing() const { return failed == FileStep::open && error == ENOENT; }

std::string FileStatus::reason() const { return error == 0 ? "" : std::strerror(error); }

FileBytes read_file(const std::string& name, bool (*accept_size)(long long bytes)) {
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
  } else if (!S_ISREG(info.st_mode) || (accept_size && !accept_size(info.st_size))) {
    result.status = failed(FileStep::check, 0);
  } else {
    result.bytes.resize(static_cast<size_t>(info.st_size));
    result.status = readall(fd, result.bytes);
    if (!result.status.ok()) result.bytes.clear();
  }
  (void)calls.close(fd);
  return result;
}

FileStatus write_file_safely(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::optional<Target> target = resolve(name);
  if (!target) return failed(FileStep::find);
  if (baseof(target->path).empty()) return failed(FileStep::find, EISDIR);
  // Refuse what an open for writing would refuse: anything but a file, or a file we may not
  // write. A file without any write permission is read-only for every user, root included.
  if (target->exists) {
    if (S_ISDIR(target->info.st_mode)) return failed(FileStep::check, EISDIR);
    if (!S_ISREG(target->info.st_mode)) return failed(FileStep::check, 0);
    if ((target->info.st_mode & 0222) == 0) return failed(FileStep::check, EACCES);
    if (calls.access(target->path.c_str(), W_OK) != 0) return failed(FileStep::check);
  }

  std::string temp;
  int fd = createtemp(target->path, temp);
  if (fd < 0) return failed(FileStep::open);
  FileStatus status;
  if (target->exists && !keepattributes(fd, target->info)) status = failed(FileStep::write);
  if (status.ok()) {
    status = finish(fd, bytes);
  } else {
    (void)calls.close(fd);
  }
  if (status.ok() && calls.rename(temp.c_str(), target->path.c_str()) != 0) status = failed(FileStep::rename);
  if (!status.ok()) {
    (void)calls.unlink(temp.c_str());
    return status;
  }
  syncfolder(target->path);
  return status;
}

FileStatus write_new_file(const std::string& name, const std::vector<uint8_t>& bytes) {
  int fd = calls.open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return failed(FileStep::open);
  FileStatus status = finish(fd, bytes);
  if (!status.ok()) (void)calls.unlink(name.c_str());  // O_EXCL made it ours: a partial file helps nobody
  return status;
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

std::vector<std::string> font_file_names() {
  std::vector<std::string> names;
  DIR* folder = calls.opendir(".");
  if (folder == nullptr) return names;
  while (const struct dirent* entry = calls.readdir(folder)) {
    std::string name = entry->d_name;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".vgx") == 0 && isregular(name))
      names.push_back(name);
  }
  (void)calls.closedir(folder);
  std::sort(names.begin(), names.end());
  return names;
}

bool list_font_files(const char* list_name) {
  std::vector<uint8_t> text;
  for (const auto& name : font_file_names()) {
    text.insert(text.end(), name.begin(), name.end());
    text.push_back('\n');
  }
  return write_file(list_name, text).ok();
}

std::string installed_file(const char* name) {
  char link[PATH_MAX];
  ssize_t n = calls.readlink("/proc/self/exe", link, sizeof link);
  if (n <= 0 || n == static_cast<ssize_t>(sizeof link)) return "";
  const std::string dir = folderof(std::string(link, static_cast<size_t>(n)));
  for (const std::string& candidate : {dir + name, dir + "../share/mirtavon/" + name})
    if (isregular(candidate)) return candidate;
  return "";
}

}  // namespace platform
