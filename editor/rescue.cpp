// The rescue file: a font with unsaved changes written to a new file when the program ends
// without the user's choice, in the format the font was opened in.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editor/editor.h"
#include "font/font.h"
#include "font/fontfile.h"
#include "font/formats/formats.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace editor {

using font::state;

std::string rescuestem(const char* name) {
  const std::string base = name;
  return (base == font::kUntitled ? std::string("untitled") : font::fontstem(base)) + "-rescue";
}

namespace {

constexpr const char* kWritten = "Unsaved changes written to ";
constexpr const char* kUnwritten = "Unsaved changes could not be written to ";

// The user's own folder for rescue files: $XDG_STATE_HOME/mirtavon, else
// ~/.local/state/mirtavon (made, where missing, only when the file goes there); "" when there
// is none.
std::string statefolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  // A relative one is no folder to rely on.
  if (state != nullptr && state[0] == '/') return std::string(state) + "/mirtavon";
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state/mirtavon";
  return "";
}

// The system's temporary folder: $TMPDIR, else /tmp.
std::string tempfolder() {
  const char* temp = std::getenv("TMPDIR");
  return temp != nullptr && temp[0] != 0 ? temp : "/tmp";
}

// The rescue file of the font and where it goes: beside the font's file; when that folder
// cannot take it (the name may be the one that just failed to save), in the current folder;
// as a last resort in the user's state folder, then in the temporary folder, which others may
// read: there the file is the user's alone, as the state folder is.
platform::KeptFile rescuefile() {
  font::RescueFont rescued = font::rescuefont();
  platform::KeptFile kept{std::move(rescued.bytes), std::move(rescued.ending), {}};
  const std::string beside = rescuestem(state.filename);
  const std::string here = beside.substr(beside.find_last_of('/') + 1);
  kept.places.push_back({beside});
  if (here != beside) kept.places.push_back({here});
  constexpr unsigned kUserAlone = 0600;
  if (const std::string folder = statefolder(); !folder.empty())
    kept.places.push_back({folder + "/" + here, true, kUserAlone});
  kept.places.push_back({tempfolder() + "/" + here, false, kUserAlone});
  return kept;
}

// What the rescue file a crash writes was made from.
struct Basis {
  uint8_t table[sizeof state.table];
  int16_t fontsize;
  int16_t changed;
  char filename[sizeof state.filename];
  font::Font opened;
};
Basis made{};
bool kept = false;  // made is of the font at some frame

// A font without unsaved changes keeps no rescue file, whatever its glyphs, size or name: its
// glyphs (40 KB, at every frame) are compared only while a file is kept.
bool madeofnow() {
  if (!kept || made.changed != state.changed) return false;
  if (state.changed != 1) return true;
  return std::memcmp(made.table, state.table, sizeof made.table) == 0 && made.fontsize == state.fontsize &&
         std::strcmp(made.filename, state.filename) == 0 && made.opened == state.opened;
}

}  // namespace

void keeprescue() {
  if (madeofnow()) return;
  std::memcpy(made.table, state.table, sizeof made.table);
  made.fontsize = state.fontsize;
  made.changed = state.changed;
  std::memcpy(made.filename, state.filename, sizeof made.filename);
  made.opened = state.opened;
  kept = true;
  if (state.changed != 1) {
    platform::keep_for_crash({});
    return;
  }
  platform::KeptFile file = rescuefile();
  std::string unwritten = kUnwritten + file.places.front().stem + file.ending;
  platform::keep_for_crash(std::move(file), kWritten, std::move(unwritten));
}

void forgetrescue() {
  platform::keep_for_crash({});
  kept = false;
}

bool rescue() {
  forgetrescue();  // what a crash would write is now written, or cannot be
  if (state.changed != 1) return true;
  const platform::KeptFile rescued = rescuefile();
  char name[platform::kPathMax + 8];
  if (platform::write_kept_file(rescued, name, sizeof name)) {
    platform::write_stderr((kWritten + std::string(name) + "\n").c_str());
    return true;
  }
  const std::string& first = rescued.places.front().stem;
  platform::write_stderr((kUnwritten + first + rescued.ending + "\n").c_str());
  return false;
}

}  // namespace editor
