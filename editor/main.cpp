// The program's entry, and its end when memory runs out anywhere: a std::bad_alloc that
// reaches main, or one thrown where no exception may pass, ends the program as a block the
// program asked for and did not get does (kNoMemoryMessage, status 1), once unsaved changes
// are in their rescue file.
#include <clocale>
#include <cstdlib>
#include <exception>
#include <new>

#include "editor/editor.h"
#include "platform/platform.h"

namespace {

[[noreturn]] void outofmemory() {
  static bool rescuing = false;  // the rescue may run out of memory too: it is tried once
  if (!rescuing) {
    rescuing = true;
    editor::rescue();
  }
  platform::before_exit(nullptr);  // kept already
  platform::write_stdout(editor::kNoMemoryMessage);
  platform::write_stdout("\n");
  platform::exit_program(1);
}

[[noreturn]] void terminated() {
  if (std::exception_ptr thrown = std::current_exception()) {
    try {
      std::rethrow_exception(thrown);
    } catch (const std::bad_alloc&) {
      outofmemory();
    } catch (...) {
    }
  }
  std::abort();
}

}  // namespace

int main(int argc, char** argv) {
  std::set_terminate(terminated);
  // Names are sorted as the user's locale sorts them (the open dialog's list, as ls lists a
  // folder); every other category stays "C", so numbers, letters and text are read and
  // written the same whatever the locale.
  std::setlocale(LC_COLLATE, "");
  try {
    platform::start();
    editor::run(argc, argv);
  } catch (const std::bad_alloc&) {
    outofmemory();
  }
}
