// The tool panel: 18 buttons between the edit grid and the character map, drawn anew in
// every frame, and the dispatch to the glyph operations of font/ that they run.
//
// Most tools act on the targets: the current glyph and every selected glyph, each once, in
// ascending order.
#include <cstring>

#include "editor/editor.h"
#include "font/font.h"
#include "platform/platform.h"
#include "tui/tui.h"

namespace editor {

using namespace tui;
using font::state;
using namespace colour;

namespace {

// A label cell: a text, or a single character code when text is nullptr.
struct Label {
  int x, y;
  const char* text;
  uint8_t code;
};

using T = Tool;

struct Button {
  Tool which;
  Control control;
  Label labels[3];
  int count;
};

// A panel button: columns left..left+6, rows top..bottom, for the left button; its labels
// are drawn by the panel.
constexpr Control panel(int left, int top, int bottom) {
  return {left, top, left + 6, bottom, nullptr, 1, 0, Hit::rectangle};
}

constexpr uint8_t kA = 'A';

// clang-format off
const Button kButtons[18] = {
    {T::shiftleft, panel(27, 5, 6), {{29, 5, nullptr, 27}, {31, 5, nullptr, kA}, {28, 6, "SHIFT", 0}}, 3},
    {T::shiftright, panel(35, 5, 6), {{37, 5, nullptr, kA}, {39, 5, nullptr, 26}, {36, 6, "SHIFT", 0}}, 3},
    {T::shiftup, panel(27, 8, 9), {{29, 8, nullptr, 24}, {31, 8, nullptr, kA}, {28, 9, "SHIFT", 0}}, 3},
    {T::shiftdown, panel(35, 8, 9), {{37, 8, nullptr, kA}, {39, 8, nullptr, 25}, {36, 9, "SHIFT", 0}}, 3},
    {T::flip, panel(27, 11, 12), {{29, 11, nullptr, 18}, {31, 11, nullptr, kA}, {28, 12, "FLIP", 0}}, 3},
    {T::mirror, panel(35, 11, 12), {{37, 11, nullptr, kA}, {39, 11, nullptr, 29}, {36, 12, "FLIP", 0}}, 3},
    {T::clearchar, panel(27, 14, 15), {{28, 14, "CLEAR", 0}, {28, 15, "CHAR", 0}}, 2},
    {T::fillchar, panel(35, 14, 15), {{36, 14, "FILL", 0}, {36, 15, "CHAR", 0}}, 2},
    {T::romchar, panel(43, 5, 6), {{43, 5, "BIOS ->", 0}, {45, 6, "CHAR", 0}}, 2},
    {T::romfont, panel(43, 8, 9), {{43, 8, "BIOS ->", 0}, {45, 9, "FONT", 0}}, 2},
    {T::copy, panel(27, 20, 20), {{28, 20, "COPY", 0}}, 1},
    {T::pasteall, panel(35, 20, 20), {{35, 20, "PST ALL", 0}}, 1},
    {T::invert, panel(27, 17, 18), {{27, 17, "INVERT", 0}, {27, 18, "  CHAR", 0}}, 2},
    {T::pasteover, panel(43, 20, 20), {{43, 20, "PST OVR", 0}}, 1},
    {T::seeset, panel(43, 14, 15), {{43, 14, " SEE  ", 0}, {43, 15, "  SET ", 0}}, 2},
    {T::romempty, panel(43, 11, 12), {{43, 11, "BIOS ->", 0}, {45, 12, "EMPTY", 0}}, 2},
    {T::uppertolower, panel(35, 17, 18), {{35, 17, " UPPER", 0}, {35, 18, "2 LOWER", 0}}, 2},
    {T::lowertoupper, panel(43, 17, 18), {{43, 17, " LOWER", 0}, {43, 18, "2 UPPER", 0}}, 2},
};
// clang-format on

// The hit tests run the left and middle columns row by row, then the right column down.
constexpr Tool kHitOrder[18] = {T::shiftleft, T::shiftright,   T::shiftup,  T::shiftdown, T::flip,
                                T::mirror,    T::clearchar,    T::fillchar, T::invert,    T::uppertolower,
                                T::copy,      T::pasteall,     T::romchar,  T::romfont,   T::romempty,
                                T::seeset,    T::lowertoupper, T::pasteover};

const Button& button(Tool which) { return kButtons[static_cast<int>(which) - 1]; }

void drawframe() {
  box(26, 4, 51, 21, 1, 1, kWhite, kBlue, screen1);
  for (int y = 5; y <= 20; ++y) {
    sprint(179, 34, y, kWhite, kBlue, 0, screen1);
    sprint(179, 42, y, kWhite, kBlue, 0, screen1);
  }
  for (int y : {7, 10, 13, 16, 19})
    for (int x = 27; x <= 49; ++x) sprint(196, x, y, kWhite, kBlue, 0, screen1);
  for (int x : {34, 42}) {
    sprint(194, x, 4, kWhite, kBlue, 0, screen1);
    sprint(193, x, 21, kWhite, kBlue, 0, screen1);
  }
  for (int y : {7, 10, 13, 16, 19}) {
    sprint(195, 26, y, kWhite, kBlue, 0, screen1);
    sprint(180, 50, y, kWhite, kBlue, 0, screen1);
    sprint(197, 34, y, kWhite, kBlue, 0, screen1);
    sprint(197, 42, y, kWhite, kBlue, 0, screen1);
  }
}

// Labels keep the cell's attribute, so they show on the blue panel or the green highlight.
void drawlabels(const Button& b) {
  for (int n = 0; n < b.count; ++n) {
    const Label& label = b.labels[n];
    if (label.text != nullptr) {
      print(label.text, label.x, label.y, -1, kBlue, 0, screen1);
    } else {
      sprint(label.code, label.x, label.y, -1, kBlue, 0, screen1);
    }
  }
}

}  // namespace

void tools(int which) {
  if (which != 15) state.changed = 1;
  using font::Move;
  switch (static_cast<Tool>(which)) {
    case Tool::shiftleft:
      font::ontargets([](int c) { font::movechar(c, Move::left); });
      break;
    case Tool::shiftright:
      font::ontargets([](int c) { font::movechar(c, Move::right); });
      break;
    case Tool::shiftup:
      font::ontargets([](int c) { font::movechar(c, Move::up); });
      break;
    case Tool::shiftdown:
      font::ontargets([](int c) { font::movechar(c, Move::down); });
      break;
    case Tool::flip:
      font::ontargets([](int c) { font::movechar(c, Move::flip); });
      break;
    case Tool::mirror:
      font::ontargets([](int c) { font::movechar(c, Move::mirror); });
      break;
    case Tool::clearchar:
      font::ontargets(font::clearchar);
      break;
    case Tool::fillchar:
      font::ontargets(font::fillchar);
      break;
    case Tool::romchar:
      font::ontargets(font::romchar);
      break;
    case Tool::romfont:
      font::romfont();
      break;
    case Tool::copy:
      font::copychar();
      break;
    case Tool::pasteall:
      font::ontargets(font::pasteall);
      break;
    case Tool::invert:
      font::ontargets(font::invertchar);
      break;
    case Tool::pasteover:
      font::ontargets(font::pasteover);
      break;
    case Tool::seeset:
      seeset();
      break;
    case Tool::romempty:
      font::romempty();
      break;
    case Tool::uppertolower:
      font::uppertolower();
      break;
    case Tool::lowertoupper:
      font::lowertoupper();
      break;
  }
}

void toolpanel() {
  drawframe();
  for (const Button& b : kButtons)
    if (inside(b.control))
      box(b.control.x1, b.control.y1, b.control.x2 + 1, b.control.y2, 0, 0, kWhite, kGreen, screen1);
  for (const Button& b : kButtons) drawlabels(b);

  for (Tool which : kHitOrder) {
    const Button& b = button(which);
    if (hit(b.control)) {
      changing(static_cast<int>(which));
      tools(which);
      platform::pause_ms(100);
    }
  }
}

}  // namespace editor
