// The shared libraries behind the codecs (zlib, libpng, FreeType, libunistring), opened the
// first time a run calls into one, so that a run that reads and writes plain PSF starts with
// none of them. A codec lists the functions it calls (an X-macro of their names), and binds
// them once into a table of pointers of the functions' own types; a missing library, or one
// that lacks a function, makes no table, and the codec fails with the reason, one line.
//
// The web build links the libraries into the program (MIRTAVON_LINKED_CODECS, set there by
// default): its tables hold the functions themselves and nothing is opened.
#pragma once

#include <optional>
#include <string>

#if defined(__EMSCRIPTEN__) && !defined(MIRTAVON_LINKED_CODECS)
#define MIRTAVON_LINKED_CODECS 1
#endif

// The sonames the program opens; the build names the ones it compiled against.
#ifndef MIRTAVON_ZLIB_SONAME
#define MIRTAVON_ZLIB_SONAME "libz.so.1"
#endif
#ifndef MIRTAVON_PNG_SONAME
#define MIRTAVON_PNG_SONAME "libpng16.so.16"
#endif
#ifndef MIRTAVON_FREETYPE_SONAME
#define MIRTAVON_FREETYPE_SONAME "libfreetype.so.6"
#endif
#ifndef MIRTAVON_UNISTRING_SONAME
#define MIRTAVON_UNISTRING_SONAME "libunistring.so.2"
#endif

namespace platform {

namespace codecs {

// A shared library opened at most once, by its soname, with what it is needed for and its
// own name, for the reason given where it cannot be opened.
class Library {
 public:
  Library(const char* soname, const char* needed_for) : soname_(soname), needed_for_(needed_for) {}
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // Opens the library (the first call only); false, with error() set, when it cannot.
  bool open();
  // The address of the function `name`, or nullptr, with error() set, when the library has none.
  void* symbol(const char* name);
  // Why the library is of no use, one line ("gzip streams need zlib: libz.so.1: cannot open
  // shared object file: No such file or directory"); "" while nothing failed.
  const std::string& error() const { return error_; }

 private:
  void fail(const std::string& why);

  const char* soname_;
  const char* needed_for_;
  void* handle_ = nullptr;
  std::string error_;
};

// The table of a library's functions, bound the first time it is asked for: nullptr, from then
// on, where the library cannot be opened or lacks one of them (library.error() says which).
template <typename Table>
const Table* bind_once(Library& library, void (*bind)(Library& library, Table& table)) {
  static const std::optional<Table> bound = [&]() -> std::optional<Table> {
    Table table;
    if (!library.open()) return std::nullopt;
    bind(library, table);
    if (!library.error().empty()) return std::nullopt;
    return table;
  }();
  return bound ? &*bound : nullptr;
}

}  // namespace codecs
}  // namespace platform

// A member of a table: the pointer to the function `name`, of its own type.
#define MIRTAVON_CODEC_POINTER(name) decltype(&::name) name = nullptr;
// Binds the member `name` of `table` from `library` (the parameters of bind_once's bind).
#if MIRTAVON_LINKED_CODECS
#define MIRTAVON_CODEC_BIND(name) \
  (void)library;                  \
  table.name = &::name;
#else
#define MIRTAVON_CODEC_BIND(name) table.name = reinterpret_cast<decltype(&::name)>(library.symbol(#name));
#endif
