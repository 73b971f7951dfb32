#include "layout/bands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/decode_text.h"

namespace narrowtab {
namespace {

std::vector<CellSpan> cellsOf(const std::string& line, const std::vector<uint32_t>& above) {
  std::vector<uint32_t> dividers;
  std::vector<CellSpan> cells;
  std::vector<uint8_t> scratch;
  lineCells(testing::decodeUtf8Line(line), above, dividers, cells, scratch);
  return cells;
}

TEST(Bands, BoxedLineCellsAreBetweenItsVerticals) {
  EXPECT_EQ(cellsOf("  │ a │ b │", {}), (std::vector<CellSpan>{{LineStart, 2}, {2, 6}, {6, 10}}));
}

TEST(Bands, UnboxedLineTakesTheDividersAbove) {
  EXPECT_EQ(cellsOf("  x   y", {0, 4, 8}), (std::vector<CellSpan>{{LineStart, 0}, {0, 4}, {4, 8}}));
}

// A word across a divider merges its cells; the rightmost divider stays.
TEST(Bands, WordAcrossADividerMergesCells) {
  EXPECT_EQ(cellsOf("  xxxxx  yyyy", {0, 4, 8}), (std::vector<CellSpan>{{LineStart, 0}, {0, 8}}));
}

std::vector<uint32_t> orderOf(CellSpan span, const std::vector<std::string>& lines) {
  BandBuilder band(span);
  std::vector<FillerRun> runs;
  for (const std::string& l : lines) {
    DecodedLine d = testing::decodeUtf8Line(l);
    fillerRuns(d, runs);
    band.addLine(d, runs);
  }
  std::vector<uint32_t> order;
  band.finish(0, order);
  return order;
}

// From the side with the most room first: centred text stays centred.
TEST(Bands, MarginWithMoreRoomGivesFirst) {
  EXPECT_EQ(orderOf({0, 10}, {"│   ab    │"}), (std::vector<uint32_t>{6, 3, 7, 2, 8, 1, 9}));
}

// Right-aligned amounts lose their left margin; the gap between two pieces
// keeps two blanks.
TEST(Bands, AmountsKeepTheirRightEdgeAndGapsKeepTwo) {
  EXPECT_EQ(orderOf({0, 12}, {"│  a    12.5│", "│  b   103.0│"}), (std::vector<uint32_t>{2, 1, 4}));
}

}  // namespace
}  // namespace narrowtab
