// The undo history: steps back and forth, the redo side, the depth, the saved font and the
// memory a step takes.
#include <gtest/gtest.h>

#include <vector>

#include "font/history.h"

using font::History;
using font::Snapshot;

namespace {

Snapshot with_row(Snapshot s, int glyph, int row, uint8_t bits) {
  s.rows[glyph * 16 + row] = bits;
  return s;
}

// A font whose every row holds a pattern of its own (every glyph changes against `blank`).
Snapshot patterned(int seed) {
  Snapshot s;
  for (int n = 0; n < font::kSnapshotRows; ++n) s.rows[n] = static_cast<uint8_t>(n * 7 + seed * 31 + 1);
  return s;
}

// From a blank font: one pixel of one glyph; one row in many glyphs; the whole font; a
// height change that clears rows 9..16 of every glyph.
std::vector<Snapshot> sequence() {
  std::vector<Snapshot> states(1);
  states.push_back(with_row(states.back(), 65, 0, 0x80));
  Snapshot many = states.back();
  for (int glyph = 0; glyph < 256; glyph += 3) many.rows[glyph * 16 + 15] = 0x18;
  states.push_back(many);
  states.push_back(patterned(1));
  Snapshot shorter = states.back();
  shorter.height = 8;
  for (int glyph = 0; glyph < 256; ++glyph)
    for (int row = 8; row < 16; ++row) shorter.rows[glyph * 16 + row] = 0;
  states.push_back(shorter);
  return states;
}

TEST(History, UndoAndRedoWalkTheStepsBothWays) {
  std::vector<Snapshot> states = sequence();
  History history;
  history.start(states[0]);
  for (std::size_t n = 1; n < states.size(); ++n) ASSERT_TRUE(history.record(states[n]));
  EXPECT_EQ(history.undo_steps(), states.size() - 1);

  for (std::size_t n = states.size() - 1; n > 0; --n) {
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(history.current(), states[n - 1]) << "after undoing step " << n;
  }
  EXPECT_FALSE(history.undo());
  EXPECT_EQ(history.current(), states[0]);

  for (std::size_t n = 1; n < states.size(); ++n) {
    ASSERT_TRUE(history.redo());
    EXPECT_EQ(history.current(), states[n]) << "after redoing step " << n;
  }
  EXPECT_FALSE(history.redo());
  EXPECT_EQ(history.current().height, 8);
}

TEST(History, AChangeOfNothingIsNoStep) {
  History history;
  Snapshot s = with_row(Snapshot{}, 1, 1, 0xFF);
  history.start(s);
  EXPECT_FALSE(history.record(s));
  EXPECT_EQ(history.undo_steps(), 0u);
  ASSERT_TRUE(history.record(with_row(s, 1, 1, 0x0F)));
  ASSERT_TRUE(history.undo());
  EXPECT_FALSE(history.record(s));  // the font as it is after the undo: the redo side stays
  EXPECT_EQ(history.redo_steps(), 1u);
}

TEST(History, ANewChangeAfterAnUndoDropsTheRedoSide) {
  History history;
  Snapshot a, b = with_row(a, 2, 0, 1), c = with_row(b, 2, 1, 2), d = with_row(b, 3, 5, 4);
  history.start(a);
  history.record(b);
  history.record(c);
  history.undo();
  ASSERT_EQ(history.redo_steps(), 1u);
  ASSERT_TRUE(history.record(d));
  EXPECT_EQ(history.redo_steps(), 0u);
  EXPECT_FALSE(history.redo());
  EXPECT_EQ(history.current(), d);
  history.undo();
  EXPECT_EQ(history.current(), b);
  history.undo();
  EXPECT_EQ(history.current(), a);
}

TEST(History, TheOldestStepsGiveWayBeyondTheDepth) {
  History history(3);
  std::vector<Snapshot> states;
  for (int n = 0; n < 6; ++n) states.push_back(with_row(Snapshot{}, 10, 0, static_cast<uint8_t>(n)));
  history.start(states[0]);
  for (int n = 1; n < 6; ++n) history.record(states[n]);
  EXPECT_EQ(history.undo_steps(), 3u);
  while (history.undo()) {
  }
  EXPECT_EQ(history.current(), states[2]);
}

TEST(History, TheSavedFontIsWhatUnsavedComparesWith) {
  History history;
  Snapshot loaded = with_row(Snapshot{}, 0, 0, 0x81), drawn = with_row(loaded, 0, 1, 0x42);
  history.start(loaded);
  EXPECT_FALSE(history.unsaved(loaded));
  history.record(drawn);
  EXPECT_TRUE(history.unsaved(history.current()));
  history.undo();
  EXPECT_FALSE(history.unsaved(history.current()));

  history.redo();
  history.mark_saved(history.current());
  EXPECT_FALSE(history.unsaved(history.current()));
  history.undo();
  EXPECT_TRUE(history.unsaved(history.current()));

  // The height alone counts too.
  Snapshot taller = loaded;
  taller.height = 14;
  EXPECT_TRUE(history.unsaved(taller));

  history.forget_saved();
  EXPECT_TRUE(history.unsaved(history.current()));
  history.mark_saved(history.current());
  EXPECT_FALSE(history.unsaved(history.current()));

  history.start(drawn);
  EXPECT_FALSE(history.unsaved(drawn));
  EXPECT_EQ(history.undo_steps() + history.redo_steps(), 0u);
}

TEST(History, AStepHoldsWhatChangedAndTheWholeDepthStaysWithinItsBound) {
  History small;
  small.start(Snapshot{});
  small.record(with_row(with_row(Snapshot{}, 7, 3, 0x10), 8, 3, 0x10));
  EXPECT_LT(small.bytes(), 100u) << "a two-pixel stroke must not cost a copy of the font";

  // Every step a change of every row of the font, one more than the depth.
  History full;
  full.start(patterned(0));
  for (std::size_t n = 1; n <= History::kDepth + 1; ++n) full.record(patterned(static_cast<int>(n)));
  EXPECT_EQ(full.undo_steps(), History::kDepth);
  EXPECT_LE(full.bytes(), History::kDepth * (256 * 3 + 4096 + 40));
  for (int n = 0; n < 3; ++n) full.undo();
  EXPECT_EQ(full.current(), patterned(static_cast<int>(History::kDepth + 1 - 3)));
}

}  // namespace
