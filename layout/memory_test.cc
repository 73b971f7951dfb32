// The plan of a report of half a million lines is as small as the plan of a
// short one: memory grows with the tables' widths, not with their lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "layout/analyze_report.h"
#include "layout/narrow_report.h"
#include "testing/string_streams.h"

namespace narrowtab {
namespace {

// A generated report: a heading, then `rows` body lines, then a total.
class GeneratedReport : public ByteSource {
 public:
  explicit GeneratedReport(uint64_t rows) : rows_(rows) {}
  void rewind() override {
    line_ = 0;
    pos_ = 0;
    current_.clear();
    ++passes;
  }
  size_t read(uint8_t* buf, size_t cap) override {
    size_t n = 0;
    while (n < cap) {
      if (pos_ == current_.size()) {
        if (!nextLine()) break;
      }
      size_t k = std::min(cap - n, current_.size() - pos_);
      std::memcpy(buf + n, current_.data() + pos_, k);
      n += k;
      pos_ += k;
    }
    return n;
  }
  int passes = 0;

 private:
  bool nextLine() {
    if (line_ == rows_ + 4) return false;
    if (line_ == 0) {
      current_ = "\xda\xc4\xc4\xc4\xc4\xc4\xc4\xc2\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xbf\r\n";
    } else if (line_ == rows_ + 3) {
      current_ = "\xc0\xc4\xc4\xc4\xc4\xc4\xc4\xc1\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xd9\r\n";
    } else if (line_ == 1 || line_ == rows_ + 2) {
      current_ = "\xb3  N   \xb3  Sum   \xb3\r\n";
    } else {
      current_ = "\xb3 " + std::to_string(line_ % 10) + "    \xb3 " + std::to_string(line_ % 97 + 100) + ".00 \xb3\r\n";
    }
    ++line_;
    pos_ = 0;
    return true;
  }
  uint64_t rows_;
  uint64_t line_ = 0;
  std::string current_;
  size_t pos_ = 0;
};

class CountingSink : public ByteSink {
 public:
  void write(const uint8_t*, size_t n) override { bytes += n; }
  uint64_t bytes = 0;
};

size_t planSize(const ReportPlan& plan) {
  size_t s = sizeof plan + plan.tables.size() * sizeof(TableSummary);
  for (const PagePlans& round : plan.rounds) {
    for (size_t i = 0; i < round.size(); ++i) {
      const TablePlan& t = round[i];
      s += sizeof t + t.removed().size() * sizeof(uint32_t);
      for (const BandCut& c : t.cuts()) s += sizeof c + c.columns.size() * sizeof(uint32_t);
    }
  }
  return s;
}

TEST(Memory, PlanOfHalfAMillionLinesIsAsSmallAsOfTen) {
  GeneratedReport small(10), large(500'000);
  NarrowOptions options;
  ReportPlan a = planReport(small, options);
  ReportPlan b = planReport(large, options);
  ASSERT_EQ(b.tables.size(), 1u);
  EXPECT_EQ(b.tables[0].lineCount, 500'004u);
  EXPECT_EQ(b.tables[0].widthAfter, a.tables[0].widthAfter);
  EXPECT_LT(b.tables[0].widthAfter, b.tables[0].widthBefore);
  EXPECT_EQ(planSize(a), planSize(b));
  EXPECT_LT(planSize(b), 4096u);
  CountingSink out;
  writeReport(large, b, out);
  EXPECT_EQ(out.bytes, 500'004u * (b.tables[0].widthAfter + 2));
  // Encoding, tables, checking the result, writing it.
  EXPECT_LE(large.passes, 4);
}

// A table printed over many pages: the pages share one set of options, and
// every page's plan in every round the same cuts, held once.
TEST(Memory, ThePagesOfATableHoldItsOptionsAndCutsOnce) {
  std::string report;
  for (int page = 0; page < 200; ++page) {
    report += page == 0 ? "" : "\f";
    report += "\xda\xc4\xc4\xc4\xc4\xc2\xc4\xc4\xc4\xc4\xc4\xc4\xbf\r\n";
    for (int row = 0; row < 3; ++row) report += "\xb3 " + std::to_string(row) + "  \xb3 ab   \xb3\r\n";
    report += "\xc0\xc4\xc4\xc4\xc4\xc1\xc4\xc4\xc4\xc4\xc4\xc4\xd9\r\n";
  }
  testing::StringSource source(report);
  const Analysis a = analyzeReport(source, Encoding::Cp866, false, nullptr);
  ASSERT_EQ(a.tables.size(), 200u);
  EXPECT_EQ(a.options.size(), 1u);
  const ReportPlan plan = planReport(source, NarrowOptions{Encoding::Cp866});
  ASSERT_FALSE(plan.rounds.empty());
  for (const PagePlans& round : plan.rounds) {
    ASSERT_EQ(round.size(), 200u);
    ASSERT_NE(round[0].taken, nullptr);
    for (size_t i = 0; i < round.size(); ++i) EXPECT_EQ(round[i].taken, round[0].taken);
    // Its first page's plan and its next pages' plan.
    EXPECT_LE(round.held(), 2u);
  }
}

}  // namespace
}  // namespace narrowtab
