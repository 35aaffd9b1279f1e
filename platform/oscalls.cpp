// The real operating-system calls behind the file seam.
#include "platform/oscalls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace platform::os {

const Calls real = {
    [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    ::read,
    ::write,
    ::fsync,
    ::close,
    ::fstat,
    ::stat,
    ::lstat,
    ::readlink,
    ::access,
    ::fchmod,
    ::fchown,
    ::rename,
    ::unlink,
    ::opendir,
    ::readdir,
    ::closedir,
};

Calls calls = real;

}  // namespace platform::os
