#include "layout/outside_lines.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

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

}  // namespace
}  // namespace narrowtab
