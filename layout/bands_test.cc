#include "layout/bands.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "layout/filler_runs.h"
#include "layout/filler_through.h"
#include "layout/floor.h"
#include "testing/decode_text.h"
#include "testing/recode.h"
#include "text/decoded_line.h"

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

// Lines of one-column glyphs are read from their classes, their glyphs not
// made: their filler runs, verticals, the columns that stay, floor and cells'
// bands are those their glyphs give, the same text decoded from UTF-8 glyph by glyph.
TEST(Bands, ClassesGiveWhatGlyphsGive) {
  const std::string alphabet = " a1.\xb3\xc4\xc5\xcd\xba\xa0\x8f\xda\xb4";
  std::mt19937 rng(866);
  auto sameRuns = [](const std::vector<FillerRun>& a, const std::vector<FillerRun>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i].first != b[i].first || a[i].last != b[i].last || a[i].keep != b[i].keep ||
          a[i].horizontal != b[i].horizontal)
        return false;
    }
    return true;
  };
  for (int table = 0; table < 300; ++table) {
    FloorBuilder floorOfBytes, floorOfGlyphs;
    const CellSpan span{static_cast<int32_t>(rng() % 8) - 1, static_cast<int32_t>(8 + rng() % 30)};
    BandBuilder bandOfBytes(span), bandOfGlyphs(span);
    const uint8_t padding = static_cast<uint8_t>(rng() % 3);
    for (int row = 0; row < 6; ++row) {
      std::string text;
      // Short pieces, and long ones: runs across the blocks of 16 columns.
      const size_t length = rng() % (row == 5 ? 200 : 90), longest = row % 2 == 0 ? 4 : 24;
      while (text.size() < length) {
        const char c = alphabet[rng() % alphabet.size()];
        text += std::string(1 + rng() % longest, c == ' ' || rng() % 2 ? c : 'a');
      }
      // A run that starts or ends at each of the first columns a block holds.
      if (row == 0 && table < 40) text = std::string(table % 20, 'a') + std::string(1 + table / 20 * 16, ' ') + "1";
      DecodedLine bytes, glyphs;
      testing::decodeBothWays(text, bytes, glyphs);
      ASSERT_TRUE(bytes.singleColumns());
      ASSERT_FALSE(glyphs.singleColumns());
      std::vector<FillerRun> a, b;
      fillerRuns(bytes, a, padding);
      fillerRuns(glyphs, b, padding);
      ASSERT_TRUE(sameRuns(a, b)) << ::testing::PrintToString(text);
      std::vector<uint32_t> va, vb;
      verticalColumns(bytes, va);
      verticalColumns(glyphs, vb);
      ASSERT_EQ(va, vb) << ::testing::PrintToString(text);
      std::vector<uint64_t> sa, sb;
      stayingBits(bytes, a, sa);
      stayingBits(glyphs, b, sb);
      ASSERT_EQ(sa, sb) << ::testing::PrintToString(text);
      floorOfBytes.addLine(bytes, a);
      floorOfGlyphs.addLine(glyphs, b);
      bandOfBytes.addLine(bytes, a);
      bandOfGlyphs.addLine(glyphs, b);
    }
    std::vector<uint32_t> ra, rb;
    floorOfBytes.finish(0, nullptr, ra);
    floorOfGlyphs.finish(0, nullptr, rb);
    EXPECT_EQ(ra, rb);
    EXPECT_EQ(floorOfBytes.hasVertical(), floorOfGlyphs.hasVertical());
    EXPECT_EQ(floorOfBytes.leftVertical(), floorOfGlyphs.leftVertical());
    EXPECT_EQ(floorOfBytes.rightVertical(), floorOfGlyphs.rightVertical());
    bandOfBytes.finish(0, ra);
    bandOfGlyphs.finish(0, rb);
    EXPECT_EQ(ra, rb);
  }
}

}  // namespace
}  // namespace narrowtab
