#include "layout/table_analysis.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "testing/decode_text.h"
#include "text/decoded_line.h"

namespace narrowtab {
namespace {

// CP866 bytes of the tables made here.
constexpr char Vertical = '\xB3';    // │
constexpr char Horizontal = '\xC4';  // ─

// A cell, or the part of a line before its first vertical or after its
// last: blanks, text, now and then a rule or a vertical of its own.
std::string randomPart(std::mt19937& rng, uint32_t width) {
  const std::string alphabet = std::string(" a1") + Horizontal + Vertical;
  std::string part;
  const bool rule = rng() % 8 == 0;
  for (uint32_t c = 0; c < width; ++c) part += rule ? Horizontal : rng() % 3 ? ' ' : alphabet[rng() % alphabet.size()];
  return part;
}

// Boxed rows of one-column glyphs made of parts each of which came before,
// in new rows (a few of each column's, and of the parts before the first
// vertical and after the last, some wider than 32 columns, some a column
// apart from another), give the options they give read glyph by glyph,
// where no part is passed over; and the same when the next page continues
// the table.
TEST(TableAnalyzer, PartsHadBeforeChangeNothing) {
  std::mt19937 rng(1251);
  for (int table = 0; table < 400; ++table) {
    const uint8_t padding = static_cast<uint8_t>(rng() % 3);
    TableAnalyzer ofBytes(padding), ofGlyphs(padding);
    const size_t columns = 2 + rng() % 6;
    std::vector<std::vector<std::string>> pools(columns + 1);
    for (size_t c = 0; c <= columns; ++c) {
      // Parts a column apart; those wider than 32 columns now and then
      // apart only past their 32nd.
      const uint32_t width = rng() % 5 == 0 ? 30 + rng() % 10 : rng() % 9;
      pools[c].push_back(randomPart(rng, width));
      for (int v = 1; v < 4; ++v) {
        std::string part = pools[c][0];
        if (part.empty()) break;
        const size_t at = part.size() > 32 && rng() % 2 ? 32 + rng() % (part.size() - 32) : rng() % part.size();
        part[at] = " a\xc4"[rng() % 3];
        pools[c].push_back(part);
      }
    }
    for (int row = 0; row < 40; ++row) {
      if (row == 20) {
        ofBytes.continueWith();
        ofGlyphs.continueWith();
      }
      std::string text;
      for (size_t c = 0; c <= columns; ++c) {
        text += pools[c][rng() % pools[c].size()];
        if (c < columns) text += Vertical;
      }
      DecodedLine bytes, glyphs;
      testing::decodeBothWays(text, bytes, glyphs);
      ASSERT_TRUE(bytes.singleColumns());
      ASSERT_FALSE(glyphs.singleColumns());
      ofBytes.addLine(bytes);
      ofGlyphs.addLine(glyphs);
    }
    TableOptions a, b;
    ofBytes.finish(a);
    ofGlyphs.finish(b);
    SCOPED_TRACE(table);
    EXPECT_EQ(a.widthBefore, b.widthBefore);
    EXPECT_EQ(a.lead, b.lead);
    EXPECT_EQ(a.extentBefore.left, b.extentBefore.left);
    EXPECT_EQ(a.extentBefore.right, b.extentBefore.right);
    EXPECT_EQ(a.floorRemoved(), b.floorRemoved());
    ASSERT_EQ(a.goalCuts().size(), b.goalCuts().size());
    for (size_t i = 0; i < a.goalCuts().size(); ++i) {
      EXPECT_EQ(a.goalCuts()[i].span, b.goalCuts()[i].span);
      EXPECT_EQ(a.goalCuts()[i].columns, b.goalCuts()[i].columns);
    }
    EXPECT_EQ(a.goalOutside(), b.goalOutside());
    EXPECT_EQ(a.goalChanges, b.goalChanges);
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace
}  // namespace narrowtab
