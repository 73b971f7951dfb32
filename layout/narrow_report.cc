#include "layout/narrow_report.h"

#include <algorithm>

#include "layout/floor.h"
#include "layout/paragraphs.h"
#include "layout/property_checker.h"
#include "layout/report_walk.h"
#include "text/decoded_line.h"
#include "text/detect_encoding.h"
#include "text/line_reader.h"

namespace narrowtab {
namespace {

constexpr size_t kNone = SIZE_MAX;
constexpr size_t kWriteBuffer = 1 << 16;

uint32_t removedBelow(const std::vector<uint32_t>& removed, uint32_t column) {
  return static_cast<uint32_t>(std::lower_bound(removed.begin(), removed.end(), column) - removed.begin());
}

void finishTable(FloorBuilder& floor, TablePlan& t) {
  t.widthBefore = floor.width();
  t.extentBefore = {floor.leftVertical(), floor.rightVertical() + 1};
  floor.finish(floor.leftVertical(), nullptr, t.removed);
  t.widthAfter = t.widthBefore - static_cast<uint32_t>(t.removed.size());
  t.extentAfter = {t.extentBefore.left, t.extentBefore.right - removedBelow(t.removed, t.extentBefore.right)};
}

// Finds the tables and the floor of each, in one pass.
std::vector<TablePlan> findTables(ByteSource& report, Encoding encoding) {
  std::vector<TablePlan> tables;
  LineReader reader(report);
  ParagraphTracker tracker;
  DecodedLine line;
  FloorBuilder floor;
  bool inTable = false;
  LineView v;
  while (reader.next(v)) {
    line.decode(v.body, v.bodySize, encoding, v.number == 1);
    LineRole role = tracker.next(line);
    if (inTable && (role != LineRole::Table || tracker.startsTable())) {
      finishTable(floor, tables.back());
      inTable = false;
    }
    if (role != LineRole::Table) continue;
    if (tracker.startsTable()) {
      tables.emplace_back();
      tables.back().firstLine = v.number;
      floor.reset();
      inTable = true;
    }
    ++tables.back().lineCount;
    floor.addLine(line);
  }
  if (inTable) finishTable(floor, tables.back());
  return tables;
}

// Checks the planned result of every table and the outside lines that follow
// it, and marks the tables whose result fails.
class PlanChecker : public LineConsumer {
 public:
  PlanChecker(const ReportPlan& plan, std::vector<uint8_t>& failed) : plan_(plan), failed_(failed) {}

  void line(LineRole role, size_t table, const LineView& before, const DecodedLine& decoded, const uint8_t* after,
            size_t afterSize) override {
    if (role != LineRole::Table || table != current_) closeTable();
    if (table == kNone || plan_.tables[table].removed.empty() || failed_[table]) return;
    after_.decode(after, afterSize, plan_.encoding, before.number == 1);
    LinePair pair{before.body, &decoded, after, &after_, before.number};
    const TablePlan& t = plan_.tables[table];
    if (role == LineRole::Table) {
      if (current_ != table) {
        current_ = table;
        checker_.reset();
      }
      if (checker_.addLine(pair)) fail(table);
    } else if (checkOutsideLine(pair_, pair, t.extentBefore, t.extentAfter)) {
      fail(table);
    }
  }

  void end(LineReader&) override { closeTable(); }

 private:
  void fail(size_t table) {
    failed_[table] = 1;
    if (table == current_) current_ = kNone;
  }

  void closeTable() {
    if (current_ == kNone) return;
    const TablePlan& t = plan_.tables[current_];
    Extent after = checker_.extentAfter();
    if (checker_.finish(t.firstLine) || after.left != t.extentAfter.left || after.right != t.extentAfter.right) {
      failed_[current_] = 1;
    }
    current_ = kNone;
  }

  const ReportPlan& plan_;
  std::vector<uint8_t>& failed_;
  size_t current_ = kNone;
  TableChecker checker_;
  LinePairChecker pair_;
  DecodedLine after_;
};

class ResultWriter : public LineConsumer {
 public:
  explicit ResultWriter(ByteSink& out) : out_(out) { buf_.reserve(kWriteBuffer); }

  void line(LineRole, size_t, const LineView& before, const DecodedLine&, const uint8_t* after,
            size_t afterSize) override {
    put(after, afterSize);
    put(before.end, before.endSize);
  }

  void end(LineReader& reader) override {
    flush();
    reader.copyTail(out_);
  }

 private:
  void put(const uint8_t* bytes, size_t n) {
    if (buf_.size() + n > kWriteBuffer) {
      flush();
      if (n >= kWriteBuffer) {
        out_.write(bytes, n);
        return;
      }
    }
    buf_.insert(buf_.end(), bytes, bytes + n);
  }

  void flush() {
    if (!buf_.empty()) out_.write(buf_.data(), buf_.size());
    buf_.clear();
  }

  ByteSink& out_;
  std::vector<uint8_t> buf_;
};

}  // namespace

ReportPlan planReport(ByteSource& report, const NarrowOptions& options) {
  ReportPlan plan;
  plan.encoding = options.encoding == Encoding::Auto ? detectEncoding(report) : options.encoding;
  plan.tables = findTables(report, plan.encoding);
  if (!changesReport(plan)) return plan;
  std::vector<uint8_t> failed(plan.tables.size(), 0);
  PlanChecker checker(plan, failed);
  walkReport(report, plan, checker);
  for (size_t i = 0; i < plan.tables.size(); ++i) {
    if (!failed[i]) continue;
    TablePlan& t = plan.tables[i];
    t.removed.clear();
    t.widthAfter = t.widthBefore;
    t.extentAfter = t.extentBefore;
  }
  return plan;
}

bool changesReport(const ReportPlan& plan) {
  return std::any_of(plan.tables.begin(), plan.tables.end(), [](const TablePlan& t) { return !t.removed.empty(); });
}

void writeReport(ByteSource& report, const ReportPlan& plan, ByteSink& out) {
  ResultWriter writer(out);
  walkReport(report, plan, writer);
}

ReportSummary summarize(const ReportPlan& plan) {
  ReportSummary s;
  s.encoding = plan.encoding;
  s.tables = plan.tables.size();
  for (const TablePlan& t : plan.tables) {
    s.widestBefore = std::max(s.widestBefore, t.widthBefore);
    s.widestAfter = std::max(s.widestAfter, t.widthAfter);
  }
  return s;
}

}  // namespace narrowtab
