#include "layout/narrow_report.h"

#include <algorithm>
#include <memory>

#include "layout/paragraphs.h"
#include "layout/property_checker.h"
#include "layout/repeat_analysis.h"
#include "layout/report_walk.h"
#include "layout/table_analysis.h"
#include "text/decoded_line.h"
#include "text/detect_encoding.h"
#include "text/line_reader.h"

namespace narrowtab {
namespace {

constexpr size_t None = SIZE_MAX;
constexpr size_t WriteBuffer = 1 << 16;
// Every round that changes something removes a column at least, so rounds
// are bounded by the width; this bounds them further on odd input.
constexpr size_t MaxRounds = 16;

// The tables of one reading of the report, and what each could become.
struct Analysis {
  std::vector<TableSummary> tables;
  std::vector<TableOptions> options;
};

Analysis analyze(ByteSource& report, Encoding encoding) {
  Analysis a;
  LineReader reader(report);
  ParagraphTracker tracker;
  DecodedLine line;
  RepeatAwareAnalyzer analyzer;
  bool inTable = false;
  LineView v;
  auto close = [&] {
    a.options.emplace_back();
    analyzer.finish(a.options.back());
    a.tables.back().widthBefore = a.options.back().widthBefore;
    inTable = false;
  };
  while (reader.next(v)) {
    line.decode(v.body, v.bodySize, encoding, v.number == 1);
    LineRole role = tracker.next(line);
    if (inTable && (role != LineRole::Table || tracker.startsTable())) close();
    if (role != LineRole::Table) continue;
    if (tracker.startsTable()) {
      a.tables.push_back({v.number, 0, 0, 0});
      analyzer.reset();
      inTable = true;
    }
    ++a.tables.back().lineCount;
    analyzer.addLine(line);
  }
  if (inTable) close();
  return a;
}

TablePlan planFor(const TableOptions& o, TableMode mode) {
  TablePlan p;
  p.extentBefore = p.extentAfter = o.extentBefore;
  if (mode == TableMode::Goal && o.goalChanges) {
    p.mode = mode;
    p.cuts = o.goalCuts;
    p.removed = o.goalOutside;
    p.extentAfter = o.goalExtent;
  } else if (mode != TableMode::AsIs && !o.floorRemoved.empty()) {
    p.mode = TableMode::Floor;
    p.removed = o.floorRemoved;
    p.extentAfter = o.floorExtent;
  }
  return p;
}

// What checking a table's planned result found.
struct TableCheck {
  bool failed = false;
  uint32_t widthAfter = 0;
  bool settled = true;  // another round would leave the result as it is
};

// Checks the planned result of the tables marked, with the outside lines
// that follow them, and whether another round would change them.
class PlanChecker : public LineConsumer {
 public:
  PlanChecker(Encoding encoding, const std::vector<TablePlan>& tables, const std::vector<uint8_t>& marked,
              std::vector<TableCheck>& results)
      : encoding_(encoding), tables_(tables), marked_(marked), results_(results) {}

  void line(LineRole role, size_t table, const LineView& before, const DecodedLine& decoded, const uint8_t* after,
            size_t afterSize) override {
    if (role != LineRole::Table || table != current_) closeTable();
    if (table == None || !marked_[table] || results_[table].failed) return;
    after_.decode(after, afterSize, encoding_, before.number == 1);
    LinePair pair{before.body, &decoded, after, &after_, before.number};
    const TablePlan& t = tables_[table];
    if (role == LineRole::Table) {
      if (current_ != table) {
        current_ = table;
        checker_.reset();
        next_.reset();
      }
      if (checker_.addLine(pair)) {
        fail(table);
        return;
      }
      next_.addLine(after_);
    } else if (checkOutsideLine(pair_, pair, t.extentBefore, t.extentAfter)) {
      fail(table);
    }
  }

  void end(LineReader&) override { closeTable(); }

 private:
  void fail(size_t table) {
    results_[table].failed = true;
    if (table == current_) current_ = None;
  }

  void closeTable() {
    if (current_ == None) return;
    TableCheck& r = results_[current_];
    const TablePlan& t = tables_[current_];
    Extent after = checker_.extentAfter();
    if (checker_.finish(0) || after.left != t.extentAfter.left || after.right != t.extentAfter.right) r.failed = true;
    r.widthAfter = checker_.widthAfter();
    TableOptions again;
    next_.finish(again);
    r.settled = again.floorRemoved.empty() && !again.goalChanges;
    current_ = None;
  }

  Encoding encoding_;
  const std::vector<TablePlan>& tables_;
  const std::vector<uint8_t>& marked_;
  std::vector<TableCheck>& results_;
  size_t current_ = None;
  TableChecker checker_;
  RepeatAwareAnalyzer next_;
  LinePairChecker pair_;
  DecodedLine after_;
};

struct Round {
  Analysis analysis;
  std::vector<TablePlan> plans;
  std::vector<uint32_t> widthAfter;
  bool changes = false;
  bool settled = true;
};

// One round: the goal where it checks out and is no wider than the floor,
// else the floor where it checks out, else the table as it is.
Round planRound(ByteSource& report, Encoding encoding) {
  Round r;
  r.analysis = analyze(report, encoding);
  size_t n = r.analysis.tables.size();
  std::vector<uint8_t> marked(n, 0);
  for (size_t i = 0; i < n; ++i) {
    r.plans.push_back(planFor(r.analysis.options[i], TableMode::Goal));
    marked[i] = r.plans[i].mode != TableMode::AsIs;
  }
  r.widthAfter.resize(n);
  for (size_t i = 0; i < n; ++i) r.widthAfter[i] = r.analysis.tables[i].widthBefore;
  if (std::none_of(marked.begin(), marked.end(), [](uint8_t m) { return m != 0; })) return r;

  for (int attempt = 0; attempt < 2; ++attempt) {
    std::vector<TableCheck> results(n);
    PlanChecker checker(encoding, r.plans, marked, results);
    walkReport(report, encoding, r.plans, checker);
    bool again = false;
    for (size_t i = 0; i < n; ++i) {
      if (!marked[i]) continue;
      marked[i] = 0;
      const TableOptions& o = r.analysis.options[i];
      TablePlan& p = r.plans[i];
      bool ok = !results[i].failed;
      if (p.mode == TableMode::Goal && (!ok || results[i].widthAfter > o.floorWidth)) {
        p = planFor(o, TableMode::Floor);
        marked[i] = p.mode != TableMode::AsIs;
        again = again || marked[i];
        continue;
      }
      if (!ok) {
        p = planFor(o, TableMode::AsIs);
        continue;
      }
      r.widthAfter[i] = p.mode == TableMode::Floor ? o.floorWidth : results[i].widthAfter;
      if (!results[i].settled) r.settled = false;
    }
    if (!again) break;
  }
  r.changes = std::any_of(r.plans.begin(), r.plans.end(), [](const TablePlan& p) { return p.mode != TableMode::AsIs; });
  return r;
}

// A report as one round of a plan makes it, read as it is made.
class PlannedSource : public ByteSource, public LineConsumer {
 public:
  PlannedSource(ByteSource& inner, Encoding encoding, const std::vector<TablePlan>& tables)
      : inner_(inner), encoding_(encoding), tables_(tables) {}

  void rewind() override {
    walker_ = std::make_unique<ReportWalker>(inner_, encoding_, tables_, *this);
    buf_.clear();
    pos_ = 0;
    inTail_ = false;
  }

  size_t read(uint8_t* out, size_t cap) override {
    if (!walker_) rewind();
    while (pos_ == buf_.size()) {
      buf_.clear();
      pos_ = 0;
      if (inTail_) return walker_->reader().readTail(out, cap);
      if (!walker_->step()) inTail_ = true;
    }
    size_t n = std::min(cap, buf_.size() - pos_);
    std::copy(buf_.begin() + static_cast<std::ptrdiff_t>(pos_), buf_.begin() + static_cast<std::ptrdiff_t>(pos_ + n),
              out);
    pos_ += n;
    return n;
  }

 private:
  void line(LineRole, size_t, const LineView& before, const DecodedLine&, const uint8_t* after,
            size_t afterSize) override {
    buf_.insert(buf_.end(), after, after + afterSize);
    buf_.insert(buf_.end(), before.end, before.end + before.endSize);
  }
  void end(LineReader&) override {}

  ByteSource& inner_;
  Encoding encoding_;
  const std::vector<TablePlan>& tables_;
  std::unique_ptr<ReportWalker> walker_;
  std::vector<uint8_t> buf_;
  size_t pos_ = 0;
  bool inTail_ = false;
};

class ResultWriter : public LineConsumer {
 public:
  explicit ResultWriter(ByteSink& out) : out_(out) { buf_.reserve(WriteBuffer); }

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
    if (buf_.size() + n > WriteBuffer) {
      flush();
      if (n >= WriteBuffer) {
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

// The report as the rounds before the last make it, one source over another.
ByteSource& stackRounds(ByteSource& report, const ReportPlan& plan, size_t rounds,
                        std::vector<std::unique_ptr<PlannedSource>>& stack) {
  ByteSource* source = &report;
  for (size_t i = 0; i < rounds; ++i) {
    stack.push_back(std::make_unique<PlannedSource>(*source, plan.encoding, plan.rounds[i]));
    source = stack.back().get();
  }
  return *source;
}

}  // namespace

ReportPlan planReport(ByteSource& report, const NarrowOptions& options) {
  ReportPlan plan;
  plan.encoding = options.encoding == Encoding::Auto ? detectEncoding(report) : options.encoding;
  plan.rounds.reserve(MaxRounds);
  std::vector<std::unique_ptr<PlannedSource>> stack;
  ByteSource* source = &report;
  for (size_t round = 0; round < MaxRounds; ++round) {
    Round r = planRound(*source, plan.encoding);
    if (round == 0) {
      plan.tables = r.analysis.tables;
      for (TableSummary& t : plan.tables) t.widthAfter = t.widthBefore;
    }
    if (!r.changes) break;
    for (size_t i = 0; i < plan.tables.size() && i < r.widthAfter.size(); ++i) plan.tables[i].widthAfter = r.widthAfter[i];
    plan.rounds.push_back(std::move(r.plans));
    if (r.settled) break;
    stack.push_back(std::make_unique<PlannedSource>(*source, plan.encoding, plan.rounds.back()));
    source = stack.back().get();
  }
  return plan;
}

bool changesReport(const ReportPlan& plan) { return !plan.rounds.empty(); }

void writeReport(ByteSource& report, const ReportPlan& plan, ByteSink& out) {
  if (plan.rounds.empty()) {
    report.rewind();
    std::vector<uint8_t> buf(WriteBuffer);
    while (size_t n = report.read(buf.data(), buf.size())) out.write(buf.data(), n);
    return;
  }
  std::vector<std::unique_ptr<PlannedSource>> stack;
  ByteSource& source = stackRounds(report, plan, plan.rounds.size() - 1, stack);
  ResultWriter writer(out);
  walkReport(source, plan.encoding, plan.rounds.back(), writer);
}

ReportSummary summarize(const ReportPlan& plan) {
  ReportSummary s;
  s.encoding = plan.encoding;
  s.tables = plan.tables.size();
  for (const TableSummary& t : plan.tables) {
    s.widestBefore = std::max(s.widestBefore, t.widthBefore);
    s.widestAfter = std::max(s.widestAfter, t.widthAfter);
  }
  return s;
}

}  // namespace narrowtab
