// What the terminal display writes for the cells it draws straight: the cells that differ
// from what the terminal shows, a move where a run starts, colours where they change, and
// nothing again for what another drew. The capabilities are written as tags to read.
#include <gtest/gtest.h>

#include <string>

#include "platform/displays/terminal/cell_writer.h"

namespace {

using namespace platform::terminal;

std::string tag(std::string text, int number) { return text.append(std::to_string(number)); }

CellWriter tagged_writer(int lines = 4, int cols = 10) {
  CellWriter writer(Capabilities{
      [](int line, int col) { return tag("<", line) + tag(",", col) + ">"; },
      [](int colour) { return tag("{f", colour) + "}"; }, [](int colour) { return tag("{b", colour) + "}"; },
      [](wchar_t character) { return std::string(1, static_cast<char>(character)); }});
  writer.reset(lines, cols);
  return writer;
}

constexpr Pen kWhiteOnBlue{15, 4};
constexpr Pen kBlackOnWhite{0, 15};

TEST(TerminalCellWriter, RunsOfChangedCellsWithTheColoursOnlyWhereTheyChange) {
  CellWriter writer = tagged_writer();
  for (int col = 2; col < 5; ++col) writer.put(1, col, L'a' + col, kWhiteOnBlue);
  writer.put(1, 7, L'x', kWhiteOnBlue);   // after a gap: a move, the same colours
  writer.put(1, 8, L'y', kBlackOnWhite);  // adjacent: the colours, no move
  writer.put(2, 8, L'z', Pen{0, 4});      // only the foreground differs
  EXPECT_EQ(writer.take(), "<1,2>{f15}{b4}cde<1,7>x{f0}{b15}y<2,8>{b4}z");

  // Cells that show what they are to show cost nothing, and the colours of the last update
  // still hold in the next: no reset between them.
  for (int col = 2; col < 5; ++col) writer.put(1, col, L'a' + col, kWhiteOnBlue);
  writer.put(3, 9, L'w', Pen{0, 4});
  EXPECT_EQ(writer.take(), "<3,9>w");
  writer.put(3, 9, L'v', kWhiteOnBlue);
  EXPECT_EQ(writer.take(), "<3,9>{f15}v");
}

TEST(TerminalCellWriter, WhatAnotherDrewIsKnownButNotItsColoursOrCursor) {
  CellWriter writer = tagged_writer();
  writer.put(0, 0, L'a', kWhiteOnBlue);
  writer.take();
  EXPECT_TRUE(writer.wrote());
  writer.drawn_by_others();
  writer.note(0, 1, L'b', kBlackOnWhite);
  writer.forget_pen();
  EXPECT_FALSE(writer.wrote());
  writer.put(0, 1, L'b', kBlackOnWhite);  // shown already
  EXPECT_EQ(writer.take(), "");
  writer.put(0, 2, L'c', kWhiteOnBlue);  // beside the cell last written, but the cursor is unknown
  EXPECT_EQ(writer.take(), "<0,2>{f15}{b4}c");
  EXPECT_TRUE(writer.wrote());
}

TEST(TerminalCellWriter, TheCursorIsMovedOnlyWhereItIsNotAndNotReliedOnPastTheLastColumn) {
  CellWriter writer = tagged_writer(2, 3);
  writer.put(0, 2, L'a', kWhiteOnBlue);
  writer.put(1, 0, L'b', kWhiteOnBlue);  // the terminal waits to wrap after (0, 2)
  writer.move_cursor(1, 1);              // there after the cell
  writer.move_cursor(0, 0);
  EXPECT_EQ(writer.take(), "<0,2>{f15}{b4}a<1,0>b<0,0>");
  writer.put(5, 0, L'c', kWhiteOnBlue);  // outside the terminal: nothing
  EXPECT_EQ(writer.take(), "");
}

}  // namespace
