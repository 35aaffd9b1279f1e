// The operating-system calls behind every file the program touches, gathered in one table of
// function pointers. platform/files.cpp always calls through `calls`; a test replaces one entry
// to make that call fail (a full disk, a folder without write permission, a failing rename)
// and puts the real one back from `real` afterwards. Each entry has the contract of the POSIX
// call it names, errno included. Only platform/ and the tests include this header.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

#if defined(__EMSCRIPTEN__) && !defined(RENAME_NOREPLACE)
// The web's C library has no renameat2 and none of its flags; real.renameat2 renames with
// flags 0 there and refuses the others as unsupported (EINVAL), as an old kernel does.
#define RENAME_NOREPLACE (1 << 0)
#define RENAME_EXCHANGE (1 << 1)
#endif

namespace platform::os {

struct Calls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*openat)(int folder, const char* path, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* bytes, std::size_t count);
  ssize_t (*write)(int fd, const void* bytes, std::size_t count);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*fstat)(int fd, struct stat* info);
  int (*stat)(const char* path, struct stat* info);
  int (*lstat)(const char* path, struct stat* info);
  int (*fstatat)(int folder, const char* path, struct stat* info, int flags);
  ssize_t (*readlink)(const char* path, char* target, std::size_t size);
  int (*access)(const char* path, int mode);
  int (*fchmod)(int fd, mode_t mode);
  int (*fchown)(int fd, uid_t owner, gid_t group);
  int (*ftruncate)(int fd, off_t length);
  off_t (*lseek)(int fd, off_t offset, int whence);
  int (*renameat2)(int from_folder, const char* from, int to_folder, const char* to, unsigned flags);
  int (*linkat)(int from_folder, const char* from, int to_folder, const char* to, int flags);
  int (*unlink)(const char* path);
  int (*unlinkat)(int folder, const char* path, int flags);
  DIR* (*opendir)(const char* path);
  struct dirent* (*readdir)(DIR* folder);
  int (*closedir)(DIR* folder);
  int (*mkdir)(const char* path, mode_t mode);
  int (*flock)(int fd, int operation);
  int (*dup)(int fd);  // the copy is closed on exec, as every descriptor of the program is
};

// The calls in use.
extern Calls calls;
// The operating system's own calls.
extern const Calls real;

}  // namespace platform::os
