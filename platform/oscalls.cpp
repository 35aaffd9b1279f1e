// The real operating-system calls behind the file seam.
#include "platform/oscalls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform::os {

namespace {

#ifdef __EMSCRIPTEN__
int renameat2(int from_folder, const char* from, int to_folder, const char* to, unsigned flags) {
  // Ignoring a flag such as RENAME_NOREPLACE would let the rename overwrite an existing target.
  if (flags != 0) {
    errno = EINVAL;
    return -1;
  }
  return ::renameat(from_folder, from, to_folder, to);
}
#else
using ::renameat2;
#endif

}  // namespace

// Entries are matched to the members of Calls by position, and neighbours of one type, such as
// stat and lstat, would swap without a compile error. open, openat and fcntl are variadic, so
// lambdas give them fixed signatures.
const Calls real = {
    [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    [](int folder, const char* path, int flags, mode_t mode) { return ::openat(folder, path, flags, mode); },
    ::read,
    ::write,
    ::fsync,
    ::close,
    ::fstat,
    ::stat,
    ::lstat,
    ::fstatat,
    ::readlink,
    ::access,
    ::fchmod,
    ::fchown,
    ::ftruncate,
    ::lseek,
    renameat2,
    ::linkat,
    ::unlink,
    ::unlinkat,
    ::opendir,
    ::readdir,
    ::closedir,
    ::mkdir,
    ::flock,
    [](int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 0); },
};

// A copy, so replacing an entry here leaves `real` intact.
Calls calls = real;

}  // namespace platform::os
