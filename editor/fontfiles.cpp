// SAVE and LOAD: the font file under filename, and the messages when it cannot be had.
#include <cstdio>
#include <string>

#include "editor/editor.h"
#include "font/font.h"
#include "font/fontfile.h"
#include "font/formats/formats.h"
#include "platform/files.h"
#include "tui/tui.h"

namespace editor {

namespace {

constexpr std::size_t kMostReasonChars = 60;  // what the message box holds inside its frame

// A reason as the message box holds it: cut inside its frame.
std::string fitted(std::string reason) {
  if (reason.size() > kMostReasonChars) reason = reason.substr(0, kMostReasonChars - 3) + "...";
  return reason;
}

// What the saving error says under the name: "is an invalid filename!" for a name that cannot
// be made (unless the font's file was there under it: its folder has gone since), else what
// happened: the format's reason, or the system's words.
std::string savingproblem(const char* name, const font::SaveResult& result) {
  if (!result.refusal.empty()) return fitted(result.refusal);
  if (result.file.badname() && knownfile != name) return "is an invalid filename!";
  if (result.file.error == 0) return "Not a regular file";  // a pipe or a device, never replaced
  return fitted(result.file.reason());
}

}  // namespace

int importheight = 16;
std::string importcodepage;
std::string knownfile;

void save() {
  const font::SaveResult result = font::writefont(font::state.filename);
  if (result.ok()) {
    font::state.changed = 0;
    knownfile = font::state.filename;
    marksaved();
    return;
  }
  savingerror(font::state.filename, font::state.filename, result);
}

void savingerror(const char* name, const char* shown, const font::SaveResult& result) {
  msgdialog("[ SAVING ERROR ]", shown, savingproblem(name, result).c_str(), tui::colour::kRed);
}

bool refusednofile(const std::string& typed, const std::string& shown) {
  if (typed.empty() || typed.back() != '/') return false;
  msgdialog("[ SAVING ERROR ]", shown.c_str(), "the name ends in / and names no file", tui::colour::kRed);
  return true;
}

int load(const std::string& name) {
  const font::OpenResult read = font::readfont(name.c_str(), importheight, importcodepage);
  if (read.ok()) {
    std::snprintf(font::state.filename, sizeof font::state.filename, "%s", name.c_str());
    knownfile = font::state.filename;
    if (read.missing > 0) {
      const std::string lacking = "has no glyph for " + std::to_string(read.missing) + " codes: left empty";
      msgdialog("[ FONT READ ]", font::state.filename, lacking.c_str(), tui::colour::kBlue);
    }
    return 1;
  }
  // A file that is not there or of no known format "is not a font file!"; for any other the
  // reason says why. The font keeps its name meanwhile, so that Esc there rescues it under its
  // own.
  const bool known = read.problem != font::Problem::missing && read.reason != font::kNoFormat;
  msgdialog("[ LOADING ERROR ]", name.c_str(), known ? fitted(read.reason).c_str() : "is not a font file!",
            tui::colour::kRed);
  return 0;
}

int load() { return load(font::state.filename); }

}  // namespace editor
