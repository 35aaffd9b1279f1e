// SAVE and LOAD: the font file under filename, and the messages when it cannot be had.
#include <string>

#include "editor/editor.h"
#include "font/font.h"
#include "font/fontfile.h"
#include "platform/files.h"
#include "tui/tui.h"

namespace editor {

namespace {

// What the saving error says under the name: "is an invalid filename!" for a name that cannot
// be made, else what happened, in the system's words.
std::string savingproblem(const platform::FileStatus& status) {
  if (status.badname()) return "is an invalid filename!";
  if (status.error == 0) return "Not a regular file";  // a pipe or a device, which is never replaced
  return status.reason();
}

}  // namespace

void save() {
  const platform::FileStatus status = font::writefont(font::state.filename);
  if (status.ok()) {
    font::state.changed = 0;
    marksaved();
    return;
  }
  msgdialog("[ SAVING ERROR ]", font::state.filename, savingproblem(status).c_str(), tui::colour::kRed);
}

int load() {
  std::string reason;
  const font::ReadResult result = font::readfont(font::state.filename, &reason);
  if (result == font::ReadResult::read) return 1;
  const std::string problem = result == font::ReadResult::unreadable ? reason : "is not a font file!";
  msgdialog("[ LOADING ERROR ]", font::state.filename, problem.c_str(), tui::colour::kRed);
  return 0;
}

}  // namespace editor
