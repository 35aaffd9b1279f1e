// The help viewer's reader: any help text is shown from its first line and scrolled through
// by the arrows without a read beyond what was read, and BACK ends the viewer.
//
// Input: a byte whose bits choose six scroll steps (two bits each: line down, line up, page
// down, page up), then the help text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "editor/editor.h"
#include "font/font.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "support.h"
#include "tui/tui.h"

using fuzz::require;

namespace {

constexpr int kSteps = 6;
const int kArrows[4][2] = {{71, 41}, {71, 12}, {71, 39}, {71, 14}};  // line down, up, page down, up

// Holds the arrow of each step down for one page, then BACK; keeps the window's first row as
// first shown.
class HelpDriver : public fuzz::QuietDisplay {
 public:
  void on_present() override {
    if (presents == 0) first = row(12);
    ++presents;
    require(presents <= kSteps + 2);  // BACK ends it
    const int step = presents - 1;
    if (step < kSteps) {
      press(kArrows[(steps >> (2 * step)) & 3]);
    } else {
      const int back[2] = {4, 50};
      press(back);
    }
  }
  static std::string row(int row) {
    std::string text;
    for (int col = 10; col < 70; ++col)
      text += static_cast<char>(platform::adapter().text[(row - 1) * 160 + (col - 1) * 2]);
    return text;
  }
  static void press(const int cell[2]) {
    platform::Input& in = platform::input();
    in.add_pointer(cell[0] * 8 - 4, cell[1] * 8 - 4);
    in.add_button(1, true);
  }

  int presents = 0;
  unsigned steps = 0;
  std::string first;
};

// What the window's first row shows of a text: its first read of at most 80 characters, cut
// at a line end or a zero byte and to 60 characters, then blanks.
std::string firstrow(const uint8_t* data, std::size_t size) {
  std::string row;
  for (std::size_t n = 0; n < size && n < 60; ++n) {
    if (data[n] == '\n' || data[n] == '\r' || data[n] == 0) break;
    row += static_cast<char>(data[n]);
  }
  return row + std::string(60 - row.size(), ' ');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static bool ready = [] {
    font::reset();
    tui::reset();
    for (uint8_t** page : {&editor::screen1, &editor::screen2, &editor::screen3})
      *page = static_cast<uint8_t*>(platform::allocate(tui::kPageBytes));
    return true;
  }();
  (void)ready;
  HelpDriver& driver = fuzz::install<HelpDriver>();
  driver.presents = 0;
  driver.steps = data[0];
  fuzz::writefile("mirtavon.txt", data + 1, size - 1);
  platform::input().buttons = 0;

  editor::help();
  require(driver.presents >= 1);
  require(driver.first == firstrow(data + 1, size - 1));
  return 0;
}
