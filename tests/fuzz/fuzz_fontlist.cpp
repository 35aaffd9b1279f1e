// files.txt and the folder listing: for any folder of files and any files.txt already there,
// the listing holds exactly the font files, sorted; files.txt is rewritten only as that
// listing (without the names a line cannot carry) or left exactly as it was; and the picker
// reads back from any files.txt only whole names it can offer.
//
// Input: a flags byte (bit 0: files.txt is there, bit 1: it is a link to a file of the user's),
// then pieces split at zero bytes: what files.txt (or the link's target) holds, then the names
// of files to make in the folder.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "font/font.h"
#include "platform/files.h"
#include "support.h"
#include "tests/support/filebytes.h"

using fuzz::require;
using testing_support::put;
using testing_support::textof;
namespace fs = std::filesystem;

namespace {

bool endsinvgx(const std::string& name) {
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".vgx") == 0;
}

void checkreadback(const std::vector<uint8_t>& list) {
  const std::vector<std::string> names = editor::listednames(list);
  require(names.size() <= 99);
  for (const std::string& name : names) {
    require(name.size() > 4 && name.size() <= static_cast<std::size_t>(font::kListedNameChars));
    require(name.find('\n') == std::string::npos);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  std::vector<std::string> pieces(1);
  for (std::size_t n = 1; n < size; ++n) {
    if (data[n] == 0) {
      pieces.emplace_back();
    } else {
      pieces.back() += static_cast<char>(data[n]);
    }
  }
  checkreadback(std::vector<uint8_t>(pieces[0].begin(), pieces[0].end()));

  const fs::path home = fs::current_path();
  std::error_code ignored;
  fs::remove_all("folder", ignored);
  fs::create_directory("folder");
  fs::current_path("folder");
  std::set<std::string> fonts;
  for (std::size_t n = 1; n < pieces.size() && n <= 20; ++n) {
    const std::string& name = pieces[n];
    if (name.empty() || name == "." || name == ".." || name.size() > 200 ||
        name.find('/') != std::string::npos || name == "files.txt" || name == "target")
      continue;
    put(name, "");
    if (endsinvgx(name)) fonts.insert(name);
  }
  const bool there = flags & 1, link = flags & 2;
  if (link) {
    put("target", pieces[0]);
    fs::create_symlink("target", "files.txt");
  } else if (there) {
    put("files.txt", pieces[0]);
  }

  const std::vector<std::string> names = platform::font_file_names();
  require(std::vector<std::string>(fonts.begin(), fonts.end()) == names);  // sorted, each once

  const bool written = platform::list_font_files("files.txt");
  std::string listing;
  for (const std::string& name : names)
    if (name.find('\n') == std::string::npos) listing += name + "\n";
  if (link) {
    require(!written && fs::is_symlink("files.txt") && textof("target") == pieces[0]);
  } else if (written) {
    require(textof("files.txt") == listing);
    const std::string text = textof("files.txt");
    checkreadback(std::vector<uint8_t>(text.begin(), text.end()));
  } else {
    require(there && textof("files.txt") == pieces[0]);  // a new list can always be made here
  }
  fs::current_path(home);
  fs::remove_all("folder", ignored);
  return 0;
}
