// The tool panel: 18 buttons between the edit grid and the character map, drawn anew in
// every frame, one row per tool with its button, its labels and the glyph operation of font/
// that it runs.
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

// The glyph operations the tools run.
template <font::Move how>
void shift() {
  font::ontargets([](int c) { font::movechar(c, how); });
}
template <void (*operation)(int character)>
void ontargets() {
  font::ontargets(operation);
}

// A tool: its button, the labels drawn on it, and what it runs.
struct ToolRow {
  Tool tool;
  Control control;
  Label labels[3];
  int count;
  void (*action)();
};

// A panel button: columns left..left+6, rows top..bottom, for the left button, 100 ms after its
// tool has run; its labels are drawn by the panel.
constexpr Control panel(int left, int top, int bottom) {
  return {left, top, left + 6, bottom, nullptr, 1, 0, Hit::rectangle, 100};
}

using T = Tool;
using font::Move;
constexpr uint8_t kA = 'A';

// The tools in the order of testing: the left and middle columns row by row, then the right
// column down.
// clang-format off
const ToolRow kTools[18] = {
    {T::shiftleft, panel(27, 5, 6), {{29, 5, nullptr, 27}, {31, 5, nullptr, kA}, {28, 6, "SHIFT", 0}}, 3, shift<Move::left>},
    {T::shiftright, panel(35, 5, 6), {{37, 5, nullptr, kA}, {39, 5, nullptr, 26}, {36, 6, "SHIFT", 0}}, 3, shift<Move::right>},
    {T::shiftup, panel(27, 8, 9), {{29, 8, nullptr, 24}, {31, 8, nullptr, kA}, {28, 9, "SHIFT", 0}}, 3, shift<Move::up>},
    {T::shiftdown, panel(35, 8, 9), {{37, 8, nullptr, kA}, {39, 8, nullptr, 25}, {36, 9, "SHIFT", 0}}, 3, shift<Move::down>},
    {T::flip, panel(27, 11, 12), {{29, 11, nullptr, 18}, {31, 11, nullptr, kA}, {28, 12, "FLIP", 0}}, 3, shift<Move::flip>},
    {T::mirror, panel(35, 11, 12), {{37, 11, nullptr, kA}, {39, 11, nullptr, 29}, {36, 12, "FLIP", 0}}, 3, shift<Move::mirror>},
    {T::clearchar, panel(27, 14, 15), {{28, 14, "CLEAR", 0}, {28, 15, "CHAR", 0}}, 2, ontargets<font::clearchar>},
    {T::fillchar, panel(35, 14, 15), {{36, 14, "FILL", 0}, {36, 15, "CHAR", 0}}, 2, ontargets<font::fillchar>},
    {T::invert, panel(27, 17, 18), {{27, 17, "INVERT", 0}, {27, 18, "  CHAR", 0}}, 2, ontargets<font::invertchar>},
    {T::uppertolower, panel(35, 17, 18), {{35, 17, " UPPER", 0}, {35, 18, "2 LOWER", 0}}, 2, font::uppertolower},
    {T::copy, panel(27, 20, 20), {{28, 20, "COPY", 0}}, 1, font::copychar},
    {T::pasteall, panel(35, 20, 20), {{35, 20, "PST ALL", 0}}, 1, ontargets<font::pasteall>},
    {T::romchar, panel(43, 5, 6), {{43, 5, "BIOS ->", 0}, {45, 6, "CHAR", 0}}, 2, ontargets<font::romchar>},
    {T::romfont, panel(43, 8, 9), {{43, 8, "BIOS ->", 0}, {45, 9, "FONT", 0}}, 2, font::romfont},
    {T::romempty, panel(43, 11, 12), {{43, 11, "BIOS ->", 0}, {45, 12, "EMPTY", 0}}, 2, font::romempty},
    {T::seeset, panel(43, 14, 15), {{43, 14, " SEE  ", 0}, {43, 15, "  SET ", 0}}, 2, seeset},
    {T::lowertoupper, panel(43, 17, 18), {{43, 17, " LOWER", 0}, {43, 18, "2 UPPER", 0}}, 2, font::lowertoupper},
    {T::pasteover, panel(43, 20, 20), {{43, 20, "PST OVR", 0}}, 1, ontargets<font::pasteover>},
};
// clang-format on

// Runs the row's tool; every tool but SEE SET marks the font changed first.
void run(const ToolRow& row) {
  if (row.tool != Tool::seeset) state.changed = 1;
  row.action();
}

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
void drawlabels(const ToolRow& b) {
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
  for (const ToolRow& row : kTools)
    if (static_cast<int>(row.tool) == which) run(row);
}

// The panel is drawn and tested from the same rows: the highlight under the pointer, the
// labels, then every button hit in this pass runs its tool as one step of the history.
void toolpanel() {
  drawframe();
  for (const ToolRow& b : kTools)
    if (inside(b.control))
      box(b.control.x1, b.control.y1, b.control.x2 + 1, b.control.y2, 0, 0, kWhite, kGreen, screen1);
  for (const ToolRow& b : kTools) drawlabels(b);
  eachhit(kTools, [](const ToolRow& row) {
    changing(static_cast<int>(row.tool));
    run(row);
  });
}

}  // namespace editor
