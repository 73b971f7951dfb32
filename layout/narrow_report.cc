#include "layout/narrow_report.h"

#include <algorithm>
#include <memory>

#include "layout/check_plan.h"
#include "layout/follow_right_edges.h"
#include "layout/plan_rounds.h"
#include "layout/planned_source.h"
#include "layout/tab_expansion.h"
#include "layout/write_result.h"
#include "text/transcode.h"

namespace narrowtab {
namespace {

// The first lines of the tables among `among` (ascending) that some round
// of the plan narrows.
std::vector<uint64_t> narrowedAmong(const ReportPlan& plan, const std::vector<uint64_t>& among) {
  std::vector<uint64_t> narrowed;
  for (size_t i = 0; i < plan.tables.size(); ++i) {
    const uint64_t first = plan.tables[i].firstLine;
    const bool narrows = std::any_of(plan.rounds.begin(), plan.rounds.end(),
                                     [i](const PagePlans& r) { return i < r.size() && r[i].mode != TableMode::AsIs; });
    if (narrows && std::binary_search(among.begin(), among.end(), first)) narrowed.push_back(first);
  }
  return narrowed;
}

// Tries at planning with the tabs of fewer tables expanded, each try after
// one where a table whose tabs were expanded was still left as it is.
constexpr int MaxExpansionTries = 4;

// The report as the plan's rounds take it: its tables' tabs expanded where
// the plan says so, through `expanded`.
ByteSource& plannedReport(ByteSource& report, const ReportPlan& plan, std::unique_ptr<TabExpandedSource>& expanded) {
  if (plan.tabSize == 0) return report;
  expanded = std::make_unique<TabExpandedSource>(report, plan.encoding, plan.tabSize, &plan.expandedTables);
  return *expanded;
}

// Planned first with the tabs of every candidate expanded, which finds the
// tables they keep from narrowing; then again with only the tabs of those
// so narrowed expanded, so that a table left as it is keeps its tabs. Each
// plan takes the report as expanded for its own.
ReportPlan planExpanded(ByteSource& report, Encoding encoding, const NarrowOptions& options) {
  TabExpandedSource every(report, encoding, options.tabSize, nullptr);
  every.rewind();
  std::vector<uint8_t> drain(1 << 16);
  while (every.read(drain.data(), drain.size()) != 0) {
  }
  const std::vector<uint64_t> withTabs = every.expanded();
  if (withTabs.empty()) return planRounds(report, encoding, narrowingOf(options));
  std::vector<uint64_t> expand = narrowedAmong(planRounds(every, encoding, narrowingOf(options)), withTabs);
  for (int attempt = 0; attempt < MaxExpansionTries && !expand.empty(); ++attempt) {
    TabExpandedSource some(report, encoding, options.tabSize, &expand);
    ReportPlan plan = planRounds(some, encoding, narrowingOf(options));
    std::vector<uint64_t> narrowed = narrowedAmong(plan, expand);
    if (narrowed == expand) {
      plan.tabSize = options.tabSize;
      plan.expandedTables = std::move(expand);
      return plan;
    }
    expand = std::move(narrowed);
  }
  return planRounds(report, encoding, narrowingOf(options));
}

// The encoding a report is read in (`asked`, or the one detected for Auto)
// and the single-byte encoding a UTF-8 report is narrowed through (Auto for
// none). Where nothing is asked, one reading tells both, mostly: a report
// singleByteFor can read is well-formed UTF-8 throughout, so UTF-8 where it
// holds a character past ASCII; one it finds no UTF-8 in is CP866.
struct Choice {
  Encoding encoding;
  Encoding through;
};
Choice chooseEncoding(ByteSource& report, Encoding asked, bool transcode) {
  if (!transcode) return {asked == Encoding::Auto ? detectEncoding(report) : asked, Encoding::Auto};
  if (asked == Encoding::Auto) {
    bool multibyte = false;
    Encoding detected = Encoding::Auto;
    const Encoding via = singleByteFor(report, &multibyte, &detected);
    if (via != Encoding::Auto) return multibyte ? Choice{Encoding::Utf8, via} : Choice{Encoding::Cp866, Encoding::Auto};
    if (detected != Encoding::Auto) return {detected, Encoding::Auto};
    return {detectEncoding(report), Encoding::Auto};
  }
  return {asked, asked == Encoding::Utf8 ? singleByteFor(report) : Encoding::Auto};
}

// The report as the plan's rounds read it, and the sink of its result as
// they write it: transcoded where the plan narrows it through a single-byte
// encoding.
struct Through {
  Through(ByteSource& report, ByteSink* out, const ReportPlan& plan) {
    if (plan.through == Encoding::Auto) {
      source = &report;
      sink = out;
      return;
    }
    single = std::make_unique<SingleByteSource>(report, plan.through);
    source = single.get();
    if (out) {
      utf8 = std::make_unique<Utf8Sink>(*out, plan.through, plan.byteOrderMark);
      sink = utf8.get();
    }
  }
  std::unique_ptr<SingleByteSource> single;
  std::unique_ptr<Utf8Sink> utf8;
  ByteSource* source = nullptr;
  ByteSink* sink = nullptr;
};

}  // namespace

ReportPlan planReport(ByteSource& report, const NarrowOptions& options) {
  const auto [encoding, via] = chooseEncoding(report, options.encoding, options.transcode && options.tabSize == 0);
  if (options.tabSize == 0) {
    if (via != Encoding::Auto) {
      SingleByteSource single(report, via);
      ReportPlan plan = planRounds(single, via, narrowingOf(options));
      plan.encoding = Encoding::Utf8;
      plan.through = via;
      plan.byteOrderMark = single.byteOrderMark();
      return plan;
    }
    return planRounds(report, encoding, narrowingOf(options));
  }
  ReportPlan plan = planExpanded(report, encoding, options);
  plan.tabsTried = true;
  return plan;
}

// The draft's one reading, through a single-byte encoding guessed from the
// report's first piece where that guess holds for the whole report (the
// reading tells): a UTF-8 report then needs no reading of its own to find
// the encoding. Where it does not hold, the encoding is found first.
DraftPlan draftPlan(ByteSource& report, Encoding encoding, uint32_t width) {
  DraftPlan d;
  d.width = width;
  const Narrowing narrowing{width, 0};
  std::vector<uint8_t> marked;
  Round r;
  bool drafted = false;
  if (encoding == Encoding::Auto || encoding == Encoding::Utf8) {
    if (const Encoding guess = guessSingleByte(report); guess != Encoding::Auto) {
      SingleByteSource single(report, guess, true);
      r = draftRound(single, guess, narrowing, marked, nullptr);
      if (single.readWhole()) {
        d.plan.encoding = Encoding::Utf8;
        d.plan.through = guess;
        d.plan.byteOrderMark = single.byteOrderMark();
        drafted = true;
      }
    }
  }
  if (!drafted) {
    const Choice choice = chooseEncoding(report, encoding, true);
    d.plan.encoding = choice.encoding;
    d.plan.through = choice.through;
    Through through(report, nullptr, d.plan);
    r = draftRound(*through.source, engineEncoding(d.plan), narrowing, marked, nullptr);
    if (through.single) d.plan.byteOrderMark = through.single->byteOrderMark();
  }
  d.plan.kind = r.analysis.kind;
  d.plan.longLine = r.analysis.longLine;
  for (const TableOptions& o : r.analysis.options) {
    if (o.spoilt) d.planned = false;  // its pages are analysed apart by the plan
  }
  if (width != 0) {
    // Planning takes each table's first try, and nothing else, where every
    // table wider than the width is narrowed by its goal or not at all, and
    // no box moves with a table's edge (followRightEdges).
    std::vector<uint8_t> tried;
    PagePlans trial = firstFitTrial(r, width, tried, d.atGoal);
    for (size_t i = 0; i < trial.size(); ++i) {
      const bool wider = r.analysis.tables[i].widthBefore > width;
      if (wider && r.plans[i].mode != TableMode::Goal && r.plans[i].mode != TableMode::AsIs) d.planned = false;
    }
    PagePlans moved = trial;
    if (followRightEdges(moved, r.analysis, nullptr)) d.planned = false;
    r.plans = std::move(trial);
  }
  d.plan.tables = std::move(r.analysis.tables);
  for (size_t i = 0; i < d.plan.tables.size(); ++i) d.plan.tables.setWidthAfter(i, d.plan.tables[i].widthBefore);
  if (anyChanges(r.plans)) d.plan.rounds.push_back(std::move(r.plans));
  return d;
}

bool writeDraft(ByteSource& report, DraftPlan& draft, ByteSink& out) {
  ReportPlan& plan = draft.plan;
  if (!draft.planned) return false;
  if (plan.rounds.empty()) {
    writeReport(report, plan, out);
    return true;
  }
  const PagePlans& plans = plan.rounds[0];
  size_t n = plans.size();
  std::vector<uint8_t> marked(n, 0);
  for (size_t i = 0; i < n; ++i) marked[i] = plans[i].mode != TableMode::AsIs;
  std::vector<TableCheck> results(n);
  Through through(report, &out, plan);
  PlanChecker checker(engineEncoding(plan), plans, marked, results);
  LineWriter writer(*through.sink);
  BothConsumers both(checker, writer);
  walkReport(*through.source, engineEncoding(plan), plans, both);
  joinPages(plans, results);
  for (size_t i = 0; i < n; ++i) {
    if (!marked[i]) continue;
    const TableCheck& c = results[i];
    const TablePlan& p = plans[i];
    if (draft.width != 0) {
      if (!firstFitHolds(c, draft.atGoal[i] != 0, draft.width, p.floorWidth)) return false;
      if (c.widthAfter != draft.width && !c.settled) return false;  // another round would narrow it
    } else if (c.failed || !c.settled || (p.mode == TableMode::Goal && c.widthAfter + p.shift > p.floorWidth)) {
      return false;
    }
    plan.tables.setWidthAfter(i, p.mode == TableMode::Floor && p.shift == 0 ? p.floorWidth : c.widthAfter);
  }
  return true;
}

bool changesReport(const ReportPlan& plan) { return !plan.rounds.empty(); }

struct ResultSource::Stack {
  Stack(ByteSource& report, const ReportPlan& plan) : through(report, nullptr, plan) {}
  Through through;
  std::unique_ptr<TabExpandedSource> expanded;
  std::vector<std::unique_ptr<PlannedSource>> sources;
  std::unique_ptr<Utf8Source> utf8;
  ByteSource* top = nullptr;
};

ResultSource::ResultSource(ByteSource& report, const ReportPlan& plan) : stack_(std::make_unique<Stack>(report, plan)) {
  stack_->top = &stackRounds(plannedReport(*stack_->through.source, plan, stack_->expanded), plan, plan.rounds.size(),
                             stack_->sources);
  if (plan.through != Encoding::Auto) {
    stack_->utf8 = std::make_unique<Utf8Source>(*stack_->top, plan.through, plan.byteOrderMark);
    stack_->top = stack_->utf8.get();
  }
}

ResultSource::~ResultSource() = default;

void ResultSource::rewind() { stack_->top->rewind(); }

size_t ResultSource::read(uint8_t* buf, size_t cap) { return stack_->top->read(buf, cap); }

void writeReport(ByteSource& report, const ReportPlan& plan, ByteSink& out) {
  if (plan.rounds.empty()) {
    report.rewind();
    std::vector<uint8_t> buf(LineWriter::WriteBuffer);
    while (size_t n = report.read(buf.data(), buf.size())) out.write(buf.data(), n);
    return;
  }
  Through through(report, &out, plan);
  std::unique_ptr<TabExpandedSource> expanded;
  std::vector<std::unique_ptr<PlannedSource>> stack;
  ByteSource& source = stackRounds(plannedReport(*through.source, plan, expanded), plan, plan.rounds.size() - 1, stack);
  LineWriter writer(*through.sink);
  walkReport(source, engineEncoding(plan), plan.rounds.back(), writer);
}

ReportSummary summarize(const ReportPlan& plan) {
  ReportSummary s;
  s.encoding = plan.encoding;
  s.kind = plan.kind;
  s.longLine = plan.longLine;
  for (const TableSummary& t : plan.tables) {
    if (t.tabAt != 0 && s.tabTable == 0) {
      s.tabTable = t.firstLine;
      s.tabLine = t.tabLine();
    }
  }
  s.tables = plan.tables.size();
  s.expandedTables = plan.expandedTables.size();
  s.tabsTried = plan.tabsTried;
  for (const TableSummary& t : plan.tables) {
    s.widestBefore = std::max(s.widestBefore, t.widthBefore);
    s.widestAfter = std::max(s.widestAfter, t.widthAfter);
  }
  return s;
}

}  // namespace narrowtab
