// The rescue file: a font with unsaved changes written to a new file when the program ends
// without the user's choice, in the format the font was opened in.
#include <cstdlib>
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

// Writes the rescue file as stem + ending, or stem-N + ending when something stands under that
// name (a file, or a link even when it leads nowhere: it is never followed); with the
// permission bits mode, less the umask.
bool writerescue(const std::string& stem, const font::RescueFont& rescued, unsigned mode = 0666) {
  std::string name = stem + rescued.ending;
  for (int n = 2; n <= 100; ++n) {
    if (platform::write_new_file(name, rescued.bytes, mode).ok()) {
      platform::write_stderr(("Unsaved changes written to " + name + "\n").c_str());
      return true;
    }
    if (!platform::name_taken(name)) return false;  // it cannot be written for another reason
    name = stem + "-" + std::to_string(n) + rescued.ending;
  }
  return false;
}

// The user's own folder for rescue files: $XDG_STATE_HOME/mirtavon, else
// ~/.local/state/mirtavon, the folders that are missing made for the user alone; "" when
// there is none.
std::string statefolder() {
  std::string folder;
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  if (state != nullptr && state[0] == '/') {  // a relative one is no folder to rely on
    folder = std::string(state) + "/mirtavon";
  } else if (home != nullptr && home[0] == '/') {
    folder = std::string(home) + "/.local/state/mirtavon";
  } else {
    return "";
  }
  return platform::make_private_folders(folder) ? folder : "";
}

// The system's temporary folder: $TMPDIR, else /tmp.
std::string tempfolder() {
  const char* temp = std::getenv("TMPDIR");
  return temp != nullptr && temp[0] != 0 ? temp : "/tmp";
}

}  // namespace

bool rescue() {
  if (state.changed != 1) return true;
  const font::RescueFont rescued = font::rescuefont();
  // Beside the font's file; when that folder cannot take it (the name may be the one that just
  // failed to save), in the current folder; as a last resort in the user's state folder, then
  // in the temporary folder, which others may read: there the file is the user's alone, as
  // the state folder is.
  constexpr unsigned kUserAlone = 0600;
  std::string beside = rescuestem(state.filename);
  if (writerescue(beside, rescued)) return true;
  std::string here = beside.substr(beside.find_last_of('/') + 1);
  if (here != beside && writerescue(here, rescued)) return true;
  if (std::string folder = statefolder();
      !folder.empty() && writerescue(folder + "/" + here, rescued, kUserAlone))
    return true;
  if (writerescue(tempfolder() + "/" + here, rescued, kUserAlone)) return true;
  platform::write_stderr(
      ("Unsaved changes could not be written to " + beside + rescued.ending + "\n").c_str());
  return false;
}

}  // namespace editor
