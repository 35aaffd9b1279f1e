// unicode_name in the web page: the names come from the page's list of them
// (mirtavon-names.gz, made at build time by libunistring's uniname.c, as the native build
// names them), fetched the first time a character that may have a name is asked for, so that
// the program's code is without the table. Until the list is in, that first call sleeps as the
// display's waits do; a list that cannot be had leaves every character unnamed.
#include <emscripten.h>

#include "platform/codecs/uniname.h"

namespace platform {

namespace {

// The longest name (libunistring's UNINAME_MAX), with its terminator.
constexpr int kNameBytes = 256;

// clang-format off
EM_ASYNC_JS(void, page_load_names, (), {
  await Module.host.loadNames();
});
EM_JS(int, page_name, (int c, char* name, int bytes), {
  const found = Module.host.name(c);
  if (!found) return 0;
  stringToUTF8(found, name, bytes);
  return 1;
});
// clang-format on

// The code points that never have a name: the controls, the surrogates and private use; asked
// for these (as the title is for U+0000 at the start) the list is not fetched.
bool nameless(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0xD800 && c < 0xF900) || c >= 0xF0000;
}

bool names_loaded = false;

}  // namespace

std::string unicode_name(char32_t c) {
  if (nameless(c)) return "";
  if (!names_loaded) {
    page_load_names();
    names_loaded = true;
  }
  char name[kNameBytes];
  return page_name(static_cast<int>(c), name, kNameBytes) ? std::string(name) : std::string();
}

}  // namespace platform
