/*
 * Checks the keep counts fillerRuns gives for short UTF-8 lines, then compares clearUnderInk with
 * a plain loop over columns. The first part is a table of cases fed to one parameterized test, so
 * another line needs only another row. The second builds random rows and works out the expected
 * filler and ink columns in the test itself, with isFiller deciding what counts as ink.
 */
#include "layout/filler_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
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
  // Cases that leave this out run with the default that fillerRuns itself has.
  uint8_t padding = 0;
};

// GoogleTest finds this through the namespace of RunsCase and prints the case's name instead of
// the struct's raw bytes.
void PrintTo(const RunsCase& c, std::ostream* os) { *os << c.name; }

class Runs : public ::testing::TestWithParam<RunsCase> {};

TEST_P(Runs, WhatEachRunKeeps) {
  std::vector<FillerRun> runs;
  // The expected numbers are columns, not bytes: in "中  中" the first glyph fills columns 0 and 1,
  // so the blanks are 2 and 3. With padding 2, "│  ab │" keeps min(2, 2) = 2 on the left and
  // min(1, 2) = 1 on the right.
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

// clearUnderInk against a column at a time, over every span of rows of
// random classes, read up to the row's end or only up to the span's: rows
// and filler of their own size, so that the sanitizers see a byte read or
// written past one.
TEST(ClearUnderInk, SameAsAColumnAtATime) {
  std::mt19937 random(7);
  const CharClass kinds[] = {CharClass::Blank, CharClass::Horizontal, CharClass::Vertical, CharClass::Text};
  for (int round = 0; round < 300; ++round) {
    // Sizes run from 0 to 69: the empty row, and up to four steps of sixteen columns with a tail.
    const auto size = static_cast<uint32_t>(random() % 70);
    std::vector<CharClass> row(size);
    for (CharClass& c : row) c = kinds[random() % 4];
    for (uint32_t from = 0; from <= size; ++from) {
      for (uint32_t to = from; to <= size; ++to) {
        InkColumns want;
        std::vector<uint8_t> wantFiller(to - from, 1);
        for (uint32_t c = from; c < to; ++c) {
          if (isFiller(row[c])) continue;
          wantFiller[c - from] = 0;
          want.firstInk = std::min(want.firstInk, c);
          want.lastInk = std::max(want.lastInk, c);
          if (row[c] == CharClass::Vertical) {
            want.firstVertical = std::min(want.firstVertical, c);
            want.lastVertical = std::max(want.lastVertical, c);
          }
        }
        // Where SSE2 is there, the two limits lead to different tails. For columns 3 to 10 (10 not
        // counted) of a row of 40, a limit of 10 leaves them to the loop over single columns,
        // while 40 lets one masked step read columns 3 to 18.
        for (const size_t readable : {size_t{to}, size_t{size}}) {
          SCOPED_TRACE("size " + std::to_string(size) + ", columns " + std::to_string(from) + " to " +
                       std::to_string(to) + ", readable " + std::to_string(readable));
          std::vector<CharClass> cls(row.begin(), row.begin() + static_cast<ptrdiff_t>(readable));
          std::vector<uint8_t> filler(to - from + (readable > to ? FillerRoom : 0), 1);
          const InkColumns got = clearUnderInk(cls.data(), from, to, filler.data(), readable);
          // That masked step writes sixteen bytes of filler where only 7 belong to the span; the
          // other 9 land here and must still be ones.
          std::vector<uint8_t> room(filler.begin() + (to - from), filler.end());
          filler.resize(to - from);
          EXPECT_EQ(filler, wantFiller);
          EXPECT_EQ(room, std::vector<uint8_t>(room.size(), 1));
          EXPECT_EQ(got.firstInk, want.firstInk);
          EXPECT_EQ(got.lastInk, want.lastInk);
          EXPECT_EQ(got.firstVertical, want.firstVertical);
          EXPECT_EQ(got.lastVertical, want.lastVertical);
          // EXPECT does not stop the test, so one span shows all its mismatches before this ends
          // the run.
          if (::testing::Test::HasFailure()) return;
        }
      }
    }
  }
}

}  // namespace
}  // namespace narrowtab
