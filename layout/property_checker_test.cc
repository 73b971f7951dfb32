#include "layout/property_checker.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace narrowtab {
namespace {

struct BrokenCase {
  const char* name;
  std::string before;
  std::string after;
  int property;
  uint64_t line;
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class CatchesViolation : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(CatchesViolation, OfEachProperty) {
  const BrokenCase& c = GetParam();
  Violation v = checkReport(c.before, c.after, Encoding::Utf8);
  EXPECT_EQ(v.property, c.property) << v.what;
  EXPECT_EQ(v.line, c.line) << v.what;
}

const char Box[] = "┌───┬───┐\n│ a │ b │\n└───┴───┘\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, CatchesViolation,
    ::testing::Values(
        BrokenCase{"NothingBroken", Box, "┌──┬──┐\n│a │b │\n└──┴──┘\n", 0, 0},
        BrokenCase{"LostACharacter", Box, "┌───┬───┐\n│ a │   │\n└───┴───┘\n", 1, 2},
        BrokenCase{"ChangedACharacter", Box, "┌───┬───┐\n│ a │ c │\n└───┴───┘\n", 1, 2},
        BrokenCase{"ChangedALineEnd", Box, "┌──┬──┐\r\n│a │b │\n└──┴──┘\n", 1, 1},
        BrokenCase{"LostTheLastLineEnd", Box, "┌──┬──┐\n│a │b │\n└──┴──┘", 1, 3},
        BrokenCase{"ChangedTheTail", std::string(Box) + "\x1a" "x", "┌──┬──┐\n│a │b │\n└──┴──┘\n\x1a" "y", 1, 0},
        BrokenCase{"ChangedThePrefix", "\x1b@┌───┐\n│ a │\n└───┘\n", "\x1b" "E┌──┐\n│a │\n└──┘\n", 1, 1},
        BrokenCase{"ShearedAVertical", Box, "┌───┬───┐\n│a │ b │\n└───┴───┘\n", 2, 2},
        BrokenCase{"DataRowLeftItsCell", std::string(Box) + "      y\n", "┌──┬──┐\n│a │b │\n└──┴──┘\n  y\n", 2, 4},
        BrokenCase{"AlignedAmountsNoLonger", "┌───────┐\n│ x     │\n└───────┘\n    12.50\n   103.00\n",
                   "┌──────┐\n│ x    │\n└──────┘\n   12.50\n   103.00\n", 2, 5},
        BrokenCase{"NotNarrowed", Box, Box, 3, 1},
        BrokenCase{"WordsJoined", "┌─────┐\n│ab cd│\n└─────┘\n", "┌────┐\n│abcd│\n└────┘\n", 4, 2},
        BrokenCase{"WordSplit", "┌─────┐\n│abcd │\n└─────┘\n", "┌─────┐\n│ab cd│\n└─────┘\n", 4, 2},
        BrokenCase{"EmptyCellWent", "┌─┬─┐\n│ │a│\n└─┴─┘\n", "┌┬─┐\n││a│\n└┴─┘\n", 4, 1},
        BrokenCase{"TwoBlanksBetweenTextBecameOne", "┌───────┐\n│ab   cd│\n└───────┘\n",
                   "┌─────┐\n│ab cd│\n└─────┘\n", 4, 2},
        BrokenCase{"CentredTitleStayed", "     Title\n┌─────────────┐\n│ a           │\n└─────────────┘\n",
                   "     Title\n┌─┐\n│a│\n└─┘\n", 5, 1},
        BrokenCase{"LeftEdgeLineMoved", "  Name\n  ┌───┐\n  │ a │\n  └───┘\n", "Name\n  ┌─┐\n  │a│\n  └─┘\n", 5, 1},
        BrokenCase{"RuleNoLongerSpans", "═════\n┌───┐\n│ a │\n└───┘\n", "══\n┌─┐\n│a│\n└─┘\n", 5, 1}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// A title centred over a table is still centred when it moves with it.
TEST(Checker, AcceptsACentredTitleThatFollows) {
  EXPECT_FALSE(checkReport("     Title\n┌─────────────┐\n│ a           │\n└─────────────┘\n",
                           "Title\n┌─┐\n│a│\n└─┘\n", Encoding::Utf8));
}

}  // namespace
}  // namespace narrowtab
