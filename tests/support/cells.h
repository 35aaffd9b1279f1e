// Reading a screen of text cells in tests: a page, the adapter's text memory or a dump, 160
// bytes a row, cell (col, row) 1-based. `picture` turns a region into UTF-8 rows, so that a
// test of a layout compares it with an inline picture of the screen:
//
//   EXPECT_EQ(cells.picture(8, 22, 14, 23),
//             "╔══════\n"
//             "║      \n");
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/cp437.h"

namespace testing_support {

struct Cells {
  const uint8_t* bytes;
  int rows = 50;

  uint8_t character(int col, int row) const { return at(col, row, 0); }
  uint8_t attribute(int col, int row) const { return at(col, row, 1); }
  // Columns first..last of a row as text (the characters' codes as bytes).
  std::string text(int first, int last, int row) const {
    std::string out;
    for (int c = first; c <= last; ++c) out += static_cast<char>(character(c, row));
    return out;
  }
  // Columns col1..col2 of rows row1..row2, each row in UTF-8 (code page 437, as the screen
  // shows it) and ended by a line feed.
  std::string picture(int col1, int row1, int col2, int row2) const {
    std::string out;
    for (int r = row1; r <= row2; ++r) {
      for (int c = col1; c <= col2; ++c) out += platform::cp437_utf8(character(c, r));
      out += '\n';
    }
    return out;
  }

 private:
  uint8_t at(int col, int row, int part) const {
    if (col < 1 || col > 80 || row < 1 || row > rows) throw std::out_of_range("cell beyond the screen");
    return bytes[(row - 1) * 160 + (col - 1) * 2 + part];
  }
};

// `text` on row `row` from column `col`, every cell in `attribute`.
inline void expecttext(const Cells& cells, int col, int row, const std::string& text, uint8_t attribute) {
  const int last = col + static_cast<int>(text.size()) - 1;
  EXPECT_EQ(cells.text(col, last, row), text) << "row " << row << " from column " << col;
  for (int c = col; c <= last; ++c)
    EXPECT_EQ(cells.attribute(c, row), attribute) << "column " << c << " row " << row;
}

}  // namespace testing_support
