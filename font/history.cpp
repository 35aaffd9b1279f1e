// The undo history: steps as the rows they flipped.
#include "font/history.h"

namespace font {

History::History(std::size_t depth) : depth_(depth < 1 ? 1 : depth) {}

void History::start(const Snapshot& now) {
  steps_.clear();
  done_ = 0;
  bytes_ = 0;
  current_ = now;
  saved_ = now;
}

bool History::record(const Snapshot& now) {
  // Undo and redo move current_ too, so recording the state they left adds no step and keeps the
  // steps still to be redone.
  if (now == current_) return false;
  Step step;
  step.old_height = current_.height;
  step.new_height = now.height;
  for (int glyph = 0; glyph < 256; ++glyph) {
    const uint8_t* before = &current_.rows[glyph * kGlyphRows];
    const uint8_t* after = &now.rows[glyph * kGlyphRows];
    unsigned mask = 0;
    for (int row = 0; row < kGlyphRows; ++row)
      if (before[row] != after[row]) mask |= 1u << row;
    if (mask == 0) continue;
    step.changes.push_back(static_cast<uint8_t>(glyph));
    step.changes.push_back(static_cast<uint8_t>(mask & 0xFF));
    // Two mask bytes cover rows 0 to 15. Rows 0 and 9 changed give mask 0x0201, stored as 01 02,
    // then two XOR bytes in row order.
    step.changes.push_back(static_cast<uint8_t>(mask >> 8));
    for (int row = 0; row < kGlyphRows; ++row)
      if (mask & (1u << row)) step.changes.push_back(static_cast<uint8_t>(before[row] ^ after[row]));
  }
  step.changes.shrink_to_fit();

  // Steps from done_ on were undone; their XORs fit only the state this change replaces.
  while (steps_.size() > done_) {
    bytes_ -= cost(steps_.back());
    steps_.pop_back();
  }
  bytes_ += cost(step);
  steps_.push_back(std::move(step));
  ++done_;
  // One step was added, so dropping one is enough; done_ shifts with the indexes. A depth of at
  // least 1 spares the new step.
  if (steps_.size() > depth_) {
    bytes_ -= cost(steps_.front());
    steps_.pop_front();
    --done_;
  }
  current_ = now;
  return true;
}

// XOR is its own inverse, so the same pass undoes or redoes a step, provided current_ is at one
// end of it.
void History::flip(const Step& step) {
  const std::vector<uint8_t>& c = step.changes;
  std::size_t n = 0;
  while (n < c.size()) {
    int glyph = c[n];
    unsigned mask = c[n + 1] | (c[n + 2] << 8);
    n += 3;
    for (int row = 0; row < kGlyphRows; ++row)
      if (mask & (1u << row)) current_.rows[glyph * kGlyphRows + row] ^= c[n++];
  }
}

bool History::undo() {
  if (done_ == 0) return false;
  // done_ counts the steps in effect: the last is at done_ - 1, the next to redo at done_.
  const Step& step = steps_[--done_];
  flip(step);
  current_.height = step.old_height;
  return true;
}

bool History::redo() {
  if (done_ == steps_.size()) return false;
  const Step& step = steps_[done_++];
  flip(step);
  current_.height = step.new_height;
  return true;
}

}  // namespace font
