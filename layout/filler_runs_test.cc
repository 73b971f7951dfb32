#include "layout/filler_runs.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "testing/decode_text.h"

namespace narrowtab {
namespace {

struct RunsCase {
  const char* name;
  std::string line;
  // first, last, keep of each run
  std::vector<std::vector<uint32_t>> runs;
  uint8_t padding = 0;
};

void PrintTo(const RunsCase& c, std::ostream* os) { *os << c.name; }

class Runs : public ::testing::TestWithParam<RunsCase> {};

TEST_P(Runs, WhatEachRunKeeps) {
  std::vector<FillerRun> runs;
  fillerRuns(testing::decodeUtf8Line(GetParam().line), runs, GetParam().padding);
  std::vector<std::vector<uint32_t>> got;
  for (const FillerRun& r : runs) got.push_back({r.first, r.last, r.keep});
  EXPECT_EQ(got, GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(Cases, Runs,
                         ::testing::Values(RunsCase{"TextToText", "ab   cd", {{2, 4, 2}}},
                                           RunsCase{"OneBlankBetweenWords", "ab cd", {{2, 2, 1}}},
                                           RunsCase{"TextToDivider", "│  ab  │", {{1, 2, 0}, {5, 6, 0}}},
                                           RunsCase{"DividerToDivider", "│   │", {{1, 3, 1}}},
                                           RunsCase{"HorizontalRun", "├───┼", {{1, 3, 1}}},
                                           RunsCase{"TextToHorizontal", "ab  ──", {{2, 3, 1}, {4, 5, 1}}},
                                           RunsCase{"LineEdges", "  ab  ", {{0, 1, 0}, {4, 5, 0}}},
                                           RunsCase{"WideTextColumns", "中  中", {{2, 3, 2}}},
                                           // A padding keeps blanks beside a divider, as many as there are.
                                           RunsCase{"PaddingBesideDividers", "│  ab │", {{1, 2, 2}, {5, 5, 1}}, 2},
                                           RunsCase{"PaddingOfThree", "│    ab   │", {{1, 4, 3}, {7, 9, 3}}, 3},
                                           RunsCase{"PaddingNotBetweenWords", "ab     cd", {{2, 6, 2}}, 5},
                                           RunsCase{"PaddingNotAtLineEdges", "  ab  ", {{0, 1, 0}, {4, 5, 0}}, 2},
                                           RunsCase{"PaddingNotInEmptyCells", "│   │", {{1, 3, 1}}, 2}),
                         [](const ::testing::TestParamInfo<RunsCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace narrowtab
