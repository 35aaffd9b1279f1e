// The undo history of the font: what each change did to the glyphs and the height, so that
// it can be taken back and done again.
//
// The history holds the font as it was after the last recorded change (`current`) and, for
// every step, only what that step changed: for each glyph it touched, a mask of the rows that
// differ and, for each of them, the bits that flipped (old row XOR new row), plus the old and
// new height. Undoing or redoing a step flips the same bits again, so one record serves both
// ways. A step costs 3 bytes a changed glyph and 1 byte a changed row (at most
// 256 x 3 + 4096 = 4,864 bytes for a change of every row of the font) and 32 bytes of
// bookkeeping, besides what the allocator adds to a block. At most `depth` steps are kept
// (kDepth, 10,000, unless a test asks for fewer); beyond that the oldest step is dropped. So
// the history never holds more than depth x (4,864 + 32) bytes, about 49 MB, and a stroke of
// a few pixels in one glyph costs about 40.
//
// The history is pure: it knows nothing of the program's font state. The caller hands it
// the font as a Snapshot after each change and writes `current` back after an undo or redo.
// It also keeps what was last saved or loaded, so that the caller can tell whether the font
// differs from it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace font {

inline constexpr int kGlyphRows = 16;
inline constexpr int kSnapshotRows = 256 * kGlyphRows;

// The glyphs and the height of a font: row r (0..15) of glyph g is rows[g * 16 + r], one
// byte a row with bit 7 the leftmost pixel. All 16 rows are kept whatever the height.
struct Snapshot {
  std::array<uint8_t, kSnapshotRows> rows{};
  int16_t height = 16;

  bool operator==(const Snapshot&) const = default;
};

class History {
 public:
  static constexpr std::size_t kDepth = 10000;

  explicit History(std::size_t depth = kDepth);

  // Forgets every step and starts from `now`, which is also what was last saved or loaded.
  void start(const Snapshot& now);
  // The change from `current` to `now` becomes one step, and the steps that could be redone
  // are dropped. When `now` equals `current` there is no step: false, and nothing changes.
  bool record(const Snapshot& now);
  // Takes back the last step (`current` is then the font before it); false when there is none.
  bool undo();
  // Does again the step last taken back; false when there is none.
  bool redo();
  // `now` is what has just been saved.
  void mark_saved(const Snapshot& now) { saved_ = now; }
  // What was saved can no longer be trusted (the file changed behind the program's back):
  // every font counts as unsaved until the next save.
  void forget_saved() { saved_.reset(); }
  // True when `now` differs, in any row or in the height, from what was last saved or loaded.
  bool unsaved(const Snapshot& now) const { return !saved_ || !(now == *saved_); }

  // The font after the last recorded step, or as undo and redo left it.
  const Snapshot& current() const { return current_; }
  std::size_t undo_steps() const { return done_; }
  std::size_t redo_steps() const { return steps_.size() - done_; }
  // Bytes held by the steps (not counting `current` and the saved font, 4 KB each).
  std::size_t bytes() const { return bytes_; }

 private:
  struct Step {
    // For each glyph touched: its code, the mask of its changed rows (low byte first), then
    // the XOR of each changed row, top row first.
    std::vector<uint8_t> changes;
    int16_t old_height = 16;
    int16_t new_height = 16;
  };

  static std::size_t cost(const Step& step) { return sizeof(Step) + step.changes.capacity(); }
  void flip(const Step& step);

  std::size_t depth_;
  std::deque<Step> steps_;
  std::size_t done_ = 0;  // steps_[0..done_) can be undone, steps_[done_..) redone
  std::size_t bytes_ = 0;
  Snapshot current_;
  std::optional<Snapshot> saved_;
};

}  // namespace font
