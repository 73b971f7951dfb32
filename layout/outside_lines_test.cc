#include "layout/outside_lines.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "layout/line_pair_checker.h"
#include "testing/decode_text.h"

namespace narrowtab {
namespace {

using testing::decodeUtf8Line;

struct KindCase {
  const char* name;
  std::string line;
  OutsideKind kind;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class Kind : public ::testing::TestWithParam<KindCase> {};

// Over a table whose verticals span columns 0 to 19.
TEST_P(Kind, OfALineOverTheTable) {
  EXPECT_EQ(outsideKind(decodeUtf8Line(GetParam().line), Extent{0, 20}), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Cases, Kind,
                         ::testing::Values(KindCase{"Centred", "     Title text", OutsideKind::Centred},
                                           KindCase{"CentredWithinAColumn", "      Title text", OutsideKind::Centred},
                                           KindCase{"TwoColumnsOff", "       Title text", OutsideKind::Centred},
                                           KindCase{"OffCentre", "        Title text", OutsideKind::Plain},
                                           KindCase{"TwoPieces", "    Form   N 1", OutsideKind::Plain},
                                           KindCase{"AtTheLeftEdge", "Title text", OutsideKind::Plain},
                                           KindCase{"OffCentreAndWider", " A title far wider than it",
                                                    OutsideKind::Plain},
                                           KindCase{"CentredAndWider", " Twenty-letters title", OutsideKind::Centred},
                                           KindCase{"Rule", "════════════════════", OutsideKind::Rule},
                                           KindCase{"ShortRule", "   ════", OutsideKind::Plain}),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST(CentredShift, KeepsTheLineCentredOverTheNarrowerTable) {
  // 10 columns of text centred over 0..30; the table loses 10 columns on the right.
  DecodedLine line = decodeUtf8Line("          0123456789");
  EXPECT_EQ(centredShift(line, Extent{0, 30}, Extent{0, 20}), 5u);
  EXPECT_EQ(centredShift(line, Extent{0, 30}, Extent{0, 30}), 0u);
  // A title two columns off the old centre comes to the new one.
  EXPECT_EQ(centredShift(decodeUtf8Line("            0123456789"), Extent{0, 30}, Extent{0, 20}), 7u);
  // No further left than the line's start.
  EXPECT_EQ(centredShift(decodeUtf8Line(" 0123456789"), Extent{0, 12}, Extent{0, 2}), 1u);
}

// A line flush with the table's right edge (within a column) moves left by
// what the table lost on its right, where its leading blanks allow; the
// checker holds a line that moved to the new edge.
TEST(RightShift, AFlushLineMovesWithTheRightEdge) {
  const Extent before{0, 30}, after{0, 22};
  struct Case {
    const char* what;
    const char* line;
    uint32_t shift;
  };
  const Case cases[] = {
      {"flush", "                    Форма Т-13", 8},
      {"a column short of the edge", "                   Форма Т-13 ", 8},
      {"a column past the edge", "                     Форма Т-13", 8},
      {"two columns short", "                  Форма Т-13  ", 0},
      {"too few leading blanks", "        Унифицированная форма Т-13", 0},
      {"from the table's left edge", "Форма Т-13                    ", 0},
      {"a rule over the table", "══════════════════════════════", 0},
  };
  for (const Case& c : cases) {
    const DecodedLine line = decodeUtf8Line(c.line);
    EXPECT_EQ(rightShift(line, before, after), c.shift) << c.what;
    EXPECT_EQ(outsideKindAfter(line, before, after) == OutsideKind::Right, c.shift != 0) << c.what;
  }
  EXPECT_EQ(rightShift(decodeUtf8Line("                    Форма Т-13"), before, before), 0u);

  const std::string flush = "                    Форма Т-13";
  const DecodedLine b = decodeUtf8Line(flush);
  LinePairChecker pair;
  for (size_t moved : {0, 2, 8}) {
    const std::string text = flush.substr(moved);
    const DecodedLine a = decodeUtf8Line(text);
    const LinePair p{reinterpret_cast<const uint8_t*>(flush.data()), &b, reinterpret_cast<const uint8_t*>(text.data()),
                     &a, 1};
    EXPECT_EQ(checkOutsideLine(pair, p, before, after).property, moved == 2 ? 5 : 0) << "moved " << moved;
  }
}

}  // namespace
}  // namespace narrowtab
