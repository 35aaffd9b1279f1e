// The real operating-system calls behind the font file's seam.
#include "font/osfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace font::os {

const Calls real = {
    [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    ::read,
    ::write,
    ::fsync,
    ::close,
    ::fstat,
    ::lstat,
    ::readlink,
    ::access,
    ::fchmod,
    ::fchown,
    ::rename,
    ::unlink,
};

Calls calls = real;

}  // namespace font::os
