// The codecs' libraries, opened with dlopen; in the web build, linked in.
#include "platform/codecs/library.h"

#if !MIRTAVON_LINKED_CODECS
#include <dlfcn.h>
#endif

namespace platform {

namespace codecs {

void Library::fail(const std::string& why) {
  if (!error_.empty()) return;
  error_ = std::string(needed_for_) + ": " + why;
}

#if MIRTAVON_LINKED_CODECS

bool Library::open() { return true; }
void* Library::symbol(const char*) { return nullptr; }

#else

bool Library::open() {
  if (handle_) return true;
  if (!error_.empty()) return false;
  // Bound at once and kept to itself: the program takes nothing from it but what it asks for.
  handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = dlerror();
    fail(why ? why : std::string(soname_) + " cannot be opened");
  }
  return handle_ != nullptr;
}

void* Library::symbol(const char* name) {
  void* address = handle_ ? dlsym(handle_, name) : nullptr;
  if (!address) fail(std::string(soname_) + " has no " + name);
  return address;
}

#endif

}  // namespace codecs
}  // namespace platform
