// The real operating-system calls behind the file seam.
#include "platform/oscalls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

namespace platform::os {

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
    ::renameat2,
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

Calls calls = real;

}  // namespace platform::os
