#include "layout/centre_in_cells.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "layout/cut_line.h"
#include "testing/decode_text.h"
#include "testing/recode.h"

namespace narrowtab {
namespace {

struct CentreCase {
  const char* name;
  std::string line;           // a boxed line of one cell, its verticals at 0 and its end
  std::vector<uint32_t> cut;  // the columns the cell's cut takes
  uint8_t padding;
  const char* expected;  // the line after, or nullptr: the cut stands
};

void PrintTo(const CentreCase& c, std::ostream* os) { *os << c.name; }

class CentreInCells : public ::testing::TestWithParam<CentreCase> {};

TEST_P(CentreInCells, CentredTextStaysCentred) {
  const CentreCase& c = GetParam();
  const DecodedLine line = testing::decodeUtf8Line(c.line);
  std::vector<uint32_t> dividers;
  verticalColumns(line, dividers);
  ASSERT_EQ(dividers.size(), 2u);
  const CellSpan span{static_cast<int32_t>(dividers[0]), static_cast<int32_t>(dividers[1])};
  const std::vector<CellSpan> cells{{LineStart, span.a}, span};
  const std::vector<BandCut> cuts{{span, c.cut}};
  std::vector<uint8_t> mask;
  fillMask(mask, c.cut);
  std::vector<uint8_t> out{9};
  const bool centred = centreInCells(line, cells, cuts, mask, c.padding, out);
  ASSERT_EQ(centred, c.expected != nullptr);
  // The same line in CP866 (where CP866 has its characters), read from its
  // classes, is centred the same.
  std::string bytes;
  try {
    bytes = testing::utf8ToCp866(c.line);
  } catch (const std::exception&) {
    bytes.clear();
  }
  if (!bytes.empty()) {
    DecodedLine single;
    single.decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), Encoding::Cp866, false);
    ASSERT_TRUE(single.singleColumns());
    std::vector<uint8_t> fromClasses{9};
    EXPECT_EQ(centreInCells(single, cells, cuts, mask, c.padding, fromClasses), centred);
    EXPECT_EQ(fromClasses, out);
  }
  if (!centred) {
    EXPECT_EQ(out, std::vector<uint8_t>{9});  // left as it is
    return;
  }
  std::vector<uint8_t> body;
  ASSERT_TRUE(cutMasked(reinterpret_cast<const uint8_t*>(c.line.data()), c.line.size(), line, out, body));
  EXPECT_EQ(std::string(body.begin(), body.end()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CentreInCells,
                         ::testing::Values(
                             // The cut takes the right margin: the heading loses from both sides.
                             CentreCase{"CentredHeading", "│    Сумма    │", {9, 10, 11, 12}, 0, "│  Сумма  │"},
                             // One blank more on the left: the odd column comes from the left.
                             CentreCase{"OneMoreOnTheLeft", "│     Итого    │", {10, 11, 12}, 0, "│   Итого   │"},
                             CentreCase{"OneMoreOnTheRight", "│    Итого     │", {1, 2, 3}, 0, "│   Итого   │"},
                             // Already within half a column of centre under the cut: it stands.
                             CentreCase{"TheCutKeepsItCentred", "│   Дебет   │", {1, 10}, 0, nullptr},
                             // Not centred: left-aligned text, or text more than a column off.
                             CentreCase{"LeftAligned", "│ Касса        │", {10, 11, 12, 13}, 0, nullptr},
                             CentreCase{"OffByThreeIsNotCentred", "│     Итого  │", {1, 2}, 0, nullptr},
                             // A column off centre, it stays a column off.
                             CentreCase{"AColumnOff", "│    Итого  │", {10, 11}, 0, "│   Итого │"},
                             // A padding the centred result would break: the cut stands.
                             CentreCase{"PaddingKept", "│  N  │", {4, 5}, 2, nullptr},
                             CentreCase{"WithinThePadding", "│   N   │", {5, 6, 7}, 1, "│ N  │"},
                             // A box character in the cell: no text to centre.
                             CentreCase{"BoxInTheCell", "│  ╱  │", {4, 5}, 0, nullptr}),
                         [](const ::testing::TestParamInfo<CentreCase>& info) { return std::string(info.param.name); });

// A line without verticals has no cells of its own to centre in.
TEST(CentreInCells, NotOnAnUnboxedLine) {
  const DecodedLine line = testing::decodeUtf8Line("     Итого     ");
  const CellSpan span{0, 14};
  std::vector<uint8_t> out;
  EXPECT_FALSE(centreInCells(line, {span}, {{span, {10, 11, 12, 13}}}, {}, 0, out));
}

}  // namespace
}  // namespace narrowtab
