#include "layout/repeat_analysis.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace narrowtab {
namespace {

// CP866 bytes of the tables made here.
constexpr char Vertical = '\xB3';    // │
constexpr char Horizontal = '\xC4';  // ─
constexpr char Cross = '\xC5';       // ┼
constexpr char Letter = '\xAE';      // о

struct TableShape {
  const char* name;
  size_t pool;       // distinct lines a table's lines are drawn from
  size_t dividers;   // how many divider layouts the pool's lines use
  int unboxedShare;  // per cent of lines without verticals
  int oddShare;      // per cent of lines with a tab or a control byte
};

void PrintTo(const TableShape& s, std::ostream* os) { *os << s.name; }

std::string makeLine(std::mt19937& rng, const std::vector<uint32_t>& dividers, const TableShape& shape) {
  uint32_t width = dividers.back() + 1 + rng() % 4;
  std::string line(width, ' ');
  bool boxed = static_cast<int>(rng() % 100) >= shape.unboxedShare;
  bool rule = boxed && rng() % 5 == 0;
  if (rule) {
    for (uint32_t c = dividers.front(); c <= dividers.back(); ++c) line[c] = Horizontal;
  }
  if (boxed) {
    for (uint32_t d : dividers) line[d] = rule ? Cross : Vertical;
  }
  if (!rule) {
    // Pieces of text at random places, some across a divider.
    int pieces = 1 + static_cast<int>(rng() % 5);
    for (int p = 0; p < pieces; ++p) {
      uint32_t at = rng() % width, len = 1 + rng() % 6;
      for (uint32_t c = at; c < at + len && c < width; ++c) {
        if (line[c] == ' ' && rng() % 6 != 0) line[c] = rng() % 2 ? Letter : '7';
      }
    }
  }
  if (static_cast<int>(rng() % 100) < shape.oddShare) line[rng() % width] = rng() % 2 ? '\t' : '\x01';
  return line;
}

void expectSameOptions(const TableOptions& a, const TableOptions& b) {
  EXPECT_EQ(a.widthBefore, b.widthBefore);
  EXPECT_EQ(a.extentBefore.left, b.extentBefore.left);
  EXPECT_EQ(a.extentBefore.right, b.extentBefore.right);
  EXPECT_EQ(a.hasTab, b.hasTab);
  EXPECT_EQ(a.floorRemoved(), b.floorRemoved());
  EXPECT_EQ(a.floorWidth, b.floorWidth);
  EXPECT_EQ(a.floorExtent.left, b.floorExtent.left);
  EXPECT_EQ(a.floorExtent.right, b.floorExtent.right);
  ASSERT_EQ(a.goalCuts().size(), b.goalCuts().size());
  for (size_t i = 0; i < a.goalCuts().size(); ++i) {
    EXPECT_EQ(a.goalCuts()[i].span, b.goalCuts()[i].span);
    EXPECT_EQ(a.goalCuts()[i].columns, b.goalCuts()[i].columns);
  }
  EXPECT_EQ(a.goalOutside(), b.goalOutside());
  EXPECT_EQ(a.goalExtent.left, b.goalExtent.left);
  EXPECT_EQ(a.goalExtent.right, b.goalExtent.right);
  EXPECT_EQ(a.goalChanges, b.goalChanges);
}

class RepeatAware : public ::testing::TestWithParam<TableShape> {};

// Tables whose lines repeat a few layouts, or many, against the analyzer
// that takes in every line; and the same where each line is known by a
// number of its own line of the pool, given as a layout number first.
TEST_P(RepeatAware, SameOptionsAsEveryLineTakenIn) {
  const TableShape& shape = GetParam();
  std::mt19937 rng(866);
  TableAnalyzer every;
  RepeatAwareAnalyzer repeat, known;
  DecodedLine line;
  for (int table = 0; table < 300; ++table) {
    std::vector<std::vector<uint32_t>> layouts;
    for (size_t d = 0; d < shape.dividers; ++d) {
      std::vector<uint32_t> dividers;
      uint32_t c = rng() % 3;
      int count = 2 + static_cast<int>(rng() % 5);
      for (int k = 0; k < count; ++k) {
        dividers.push_back(c);
        c += 1 + rng() % 7;
      }
      layouts.push_back(dividers);
    }
    std::vector<std::string> pool;
    for (size_t i = 0; i < shape.pool; ++i) pool.push_back(makeLine(rng, layouts[rng() % layouts.size()], shape));
    every.reset();
    repeat.reset();
    known.reset();
    int lines = 1 + static_cast<int>(rng() % 200);
    for (int i = 0; i < lines; ++i) {
      const size_t k = rng() % pool.size();
      const std::string& body = pool[k];
      line.decode(reinterpret_cast<const uint8_t*>(body.data()), body.size(), Encoding::Cp866, false);
      every.addLine(line);
      repeat.addLine(line);
      const uint64_t number = uint64_t{1000} * static_cast<uint64_t>(table) + k + 1;
      if (!known.addKnown(number, line.hasVertical())) known.addLine(line, number);
    }
    TableOptions a, b, c;
    every.finish(a);
    repeat.finish(b);
    known.finish(c);
    SCOPED_TRACE(table);
    expectSameOptions(a, b);
    expectSameOptions(a, c);
    if (::testing::Test::HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RepeatAware,
                         ::testing::Values(TableShape{"FewLayoutsBoxed", 6, 1, 0, 0},
                                           TableShape{"FewLayoutsWithUnboxedRows", 8, 2, 40, 0},
                                           TableShape{"ManyDividerSets", 200, 100, 20, 0},
                                           TableShape{"TabsAndControls", 10, 3, 30, 15}),
                         [](const ::testing::TestParamInfo<TableShape>& info) { return std::string(info.param.name); });

// A layout number known under dividers whose number has since gone to
// other dividers, the analyzer having run out of numbers, is not taken as
// known: the unboxed line is taken in under its new heading cells.
TEST(RepeatAware, ALayoutNumberIsNotKnownOnceTheDividersAreNumberedAgain) {
  auto boxed = [](std::vector<uint32_t> at, uint32_t width) {
    std::string line(width, ' ');
    for (uint32_t c : at) line[c] = Vertical;
    return line;
  };
  const std::string unboxed = "  7" + std::string(8, ' ');
  // The dividers of the first line are number 1, after those of no line
  // (0); the 63rd set after them runs out of numbers and takes 0 again, so
  // that the next, (0, 5, 10), is number 1.
  std::vector<std::string> lines = {boxed({0, 10}, 11), unboxed};
  for (uint32_t k = 0; k < 63; ++k) lines.push_back(boxed({0, 10, 12 + k}, 13 + k));
  for (int k = 0; k < 3; ++k) {
    lines.push_back(boxed({0, 5, 10}, 11));
    lines.push_back(unboxed);
  }
  TableAnalyzer every;
  RepeatAwareAnalyzer known;
  DecodedLine line;
  for (const std::string& body : lines) {
    line.decode(reinterpret_cast<const uint8_t*>(body.data()), body.size(), Encoding::Cp866, false);
    every.addLine(line);
    const uint64_t number = &body - lines.data() + 1;
    const uint64_t layout = body == unboxed ? 1 : number + 1;
    if (!known.addKnown(layout, line.hasVertical())) known.addLine(line, layout);
  }
  TableOptions a, b;
  every.finish(a);
  known.finish(b);
  expectSameOptions(a, b);
}

}  // namespace
}  // namespace narrowtab
