// The plan of a report of half a million lines is as small as the plan of a
// short one: memory grows with the tables' widths, not with their lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "layout/narrow_report.h"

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
  for (const std::vector<TablePlan>& round : plan.rounds) {
    for (const TablePlan& t : round) {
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

}  // namespace
}  // namespace narrowtab
