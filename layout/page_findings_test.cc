#include "layout/page_findings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace narrowtab {
namespace {

PageMarks marks(uint32_t widthAfter, std::vector<DataEdge> data) {
  PageMarks m;
  m.columns = 12;
  m.widthBefore = 11;
  m.widthAfter = widthAfter;
  m.left = 0;
  m.leftAfter = 0;
  m.rightAfter = widthAfter - 1;
  m.data = std::move(data);
  return m;
}

// A line of a layout met before may be added again or not: the findings
// are the same. A piece's edge that lands elsewhere than the page's rows put
// it is found, and a page begun anew has no rows before.
TEST(PageFindings, MarksAddedTwiceChangeNothingAndEdgesAreHeldToThePagesRows) {
  PageFindings once, twice;
  const PageMarks a = marks(9, {{2, 2, 4, 4}}), b = marks(8, {{6, 5, 8, 7}});
  for (PageFindings* f : {&once, &twice}) {
    ASSERT_FALSE(f->add(a, 1));
    ASSERT_FALSE(f->add(b, 2));
  }
  ASSERT_FALSE(twice.add(a, 3));
  ASSERT_FALSE(twice.add(b, 4));
  EXPECT_EQ(twice.widthAfter(), once.widthAfter());
  EXPECT_EQ(twice.extentAfter().right, once.extentAfter().right);
  EXPECT_EQ(twice.through().removable, once.through().removable);

  const Violation v = once.add(marks(9, {{2, 1, 4, 3}}), 5);  // "12" a column left of where it was
  EXPECT_EQ(v.property, 2);
  EXPECT_EQ(v.line, 5u);
  once.reset();
  EXPECT_FALSE(once.add(marks(9, {{2, 1, 4, 3}}), 6));
}

// The columns that must stay, kept as bits, take from the columns that
// could go what marking them from the line takes.
TEST(PageFindings, StayingBitsMarkWhatTheLineMarks) {
  const std::string line = "\xB3 12   \xB3  ab  cd \xB3";
  DecodedLine d;
  d.decode(reinterpret_cast<const uint8_t*>(line.data()), line.size(), Encoding::Cp866, false);
  std::vector<FillerRun> runs;
  fillerRuns(d, runs);
  PageMarks m = marks(10, {});
  m.columns = static_cast<uint32_t>(line.size() + 1);
  PageFindings fromLine, fromBits;
  ASSERT_FALSE(fromLine.add(m, 1));
  fromLine.markStaying(d, runs);
  stayingBits(d, runs, m.staying);
  ASSERT_FALSE(fromBits.add(m, 1));
  EXPECT_EQ(fromBits.through().removable, fromLine.through().removable);
  EXPECT_NE(fromBits.through().removable, std::vector<uint8_t>(m.columns, 1));
}

}  // namespace
}  // namespace narrowtab
