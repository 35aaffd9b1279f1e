// Undo and redo: the font's history, fed at the end of each change and read back into the
// font state by Ctrl+Z and Ctrl+Y.
//
// The grid and the tools change the font while a button is held, once a frame; their changes
// gather until the press ends (or another source begins to change the font) and then become
// one step. Selections, the current character and the paste buffer are not part of it.
#include "editor/editor.h"
#include "font/font.h"
#include "font/history.h"

namespace editor {

namespace {

font::History history;
constexpr int kNoSource = -1;
int pending = kNoSource;  // the source whose changes are gathering, if any

}  // namespace

void newhistory() {
  pending = kNoSource;
  history.start(font::snapshot());
}

void changing(int source) {
  if (pending != source) endchange();
  pending = source;
}

void endchange() {
  if (pending == kNoSource) return;
  pending = kNoSource;
  history.record(font::snapshot());
}

// A later read of the same pass may find the release while moves before it are still to be
// drawn: the next pass's stroke draws them, and only then does the press end.
void endofpass(bool keypress, bool held) {
  if (keypress || !held) endchange();
}

namespace {

void show() {
  font::restore(history.current());
  font::state.changed = history.unsaved(history.current()) ? 1 : 0;
}

}  // namespace

void undo() {
  endchange();
  if (history.undo()) show();
}

void redo() {
  endchange();
  if (history.redo()) show();
}

void marksaved() { history.mark_saved(font::snapshot()); }

void forgetsaved() { history.forget_saved(); }

}  // namespace editor
