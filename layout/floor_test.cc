#include "layout/floor.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "testing/decode_text.h"

namespace narrowtab {
namespace {

std::vector<uint32_t> floorOf(const std::vector<std::string>& lines) {
  FloorBuilder floor;
  floor.reset();
  for (const std::string& l : lines) floor.addLine(testing::decodeUtf8Line(l));
  std::vector<uint32_t> removed;
  floor.finish(floor.leftVertical(), nullptr, removed);
  return removed;
}

struct FloorCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<uint32_t> removed;
};

void PrintTo(const FloorCase& c, std::ostream* os) { *os << c.name; }

class Floor : public ::testing::TestWithParam<FloorCase> {};

TEST_P(Floor, RemovesTheColumnsFillerOnEveryLine) { EXPECT_EQ(floorOf(GetParam().lines), GetParam().removed); }

INSTANTIATE_TEST_SUITE_P(
    Cases, Floor,
    ::testing::Values(
        // Text may touch a divider: every blank column of the cell goes.
        FloorCase{"CellToItsText", {"┌─────┐", "│  a  │", "└─────┘"}, {1, 2, 4, 5}},
        // An empty cell keeps one column.
        FloorCase{"EmptyCellKeepsOne", {"┌───┬─┐", "│   │a│", "└───┴─┘"}, {1, 2}},
        // Two pieces of text keep two blanks between them.
        FloorCase{"GapBetweenTextKeepsTwo", {"┌──────────┐", "│ab     cd │", "└──────────┘"}, {3, 4, 5, 10}},
        // A column with text on one line stays on all.
        FloorCase{"TextOnOneLineHoldsTheColumn", {"│ a │", "│  b│"}, {1}},
        // A single blank between words stays.
        FloorCase{"WordsNeverJoin", {"│a b│"}, {}},
        // Left of the leftmost vertical nothing goes: indentation stays.
        FloorCase{"IndentationStays", {"   │ a │", "   │ b │"}, {4, 6}},
        // Past the widest line's last glyph nothing is removed.
        FloorCase{"NothingPastTheWidestLine", {"│a│   ", "│b│"}, {}},
        // Box art in a cell keeps a column between its pieces and its borders.
        FloorCase{"BoxArtKeepsItsSpaces", {"│ ┌┐  ┌┐ │"}, {4}},
        FloorCase{"TabLeavesTheTableAsItIs", {"│  a  │", "│\t   │"}, {}}),
    [](const ::testing::TestParamInfo<FloorCase>& info) { return std::string(info.param.name); });

TEST(Floor, ExtentAndWidth) {
  FloorBuilder floor;
  floor.reset();
  floor.addLine(testing::decodeUtf8Line("  │ a │ b │  "));
  floor.addLine(testing::decodeUtf8Line("  │ a │ b │ 17.5"));
  EXPECT_EQ(floor.leftVertical(), 2u);
  EXPECT_EQ(floor.rightVertical(), 10u);
  EXPECT_EQ(floor.width(), 16u);
}

// Only columns the caller allows are candidates (the outside lines of a
// table lose only columns the table loses).
TEST(Floor, OnlyAllowedColumns) {
  FloorBuilder floor;
  floor.reset();
  floor.addLine(testing::decodeUtf8Line("ab      cd"));
  std::vector<uint8_t> allowed = {0, 0, 0, 1, 1, 0, 0, 0, 0, 0};
  std::vector<uint32_t> removed;
  floor.finish(0, &allowed, removed);
  EXPECT_EQ(removed, (std::vector<uint32_t>{3, 4}));
}

// Runs that keep more than two columns: each keeps what it asks for, and a
// column kept serves every run over it.
TEST(Floor, RunsThatKeepMoreThanTwo) {
  FloorBuilder floor;
  floor.reset();
  std::vector<FillerRun> runs;
  const DecodedLine a = testing::decodeUtf8Line("│      ab     │");
  const DecodedLine b = testing::decodeUtf8Line("│    cdef     │");
  fillerRuns(a, runs, 4);
  floor.addLine(a, runs);
  fillerRuns(b, runs, 4);
  floor.addLine(b, runs);
  std::vector<uint32_t> removed;
  floor.finish(0, nullptr, removed);
  // Columns 1 to 4 are blank on both lines and all four stay for the
  // second; 9 to 13 are blank on both, and four of the five stay.
  EXPECT_EQ(removed, (std::vector<uint32_t>{9}));
}

}  // namespace
}  // namespace narrowtab
