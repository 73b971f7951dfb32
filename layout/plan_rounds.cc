#include "layout/plan_rounds.h"

#include <algorithm>
#include <memory>

#include "layout/check_plan.h"
#include "layout/fit_width.h"
#include "layout/follow_right_edges.h"
#include "layout/planned_source.h"

namespace narrowtab {
namespace {

// Every round that changes something removes a column at least, so rounds
// are bounded by the width; this bounds them further on odd input.
constexpr size_t MaxRounds = 16;
// Checks of a round: its goals, the floors they give way to, and the moves
// of tables that follow a right edge that moved otherwise than planned.
constexpr int MaxChecks = 4;

// Takes what checking the marked tables found: a goal that failed, or came
// out wider than the floor, gives way to the floor, marked for its own check
// (true when there is one); a floor that failed to the table as it is.
// A table whose check failed while it moved (followRightEdges) is `held`
// where it is from then on.
bool settleChecks(Round& r, const std::vector<TableCheck>& results, std::vector<uint8_t>& marked,
                  std::vector<uint8_t>& held) {
  bool again = false;
  for (size_t i = 0; i < marked.size(); ++i) {
    if (!marked[i]) continue;
    marked[i] = 0;
    const TableOptions& o = r.analysis.of(i);
    const TablePlan& p = r.plans[i];
    bool ok = !results[i].failed;
    if (!ok && p.shift != 0) held[i] = 1;
    if (p.mode == TableMode::Goal && (!ok || results[i].widthAfter + p.shift > o.floorWidth)) {
      r.plans.set(i, r.analysis.planOf(i, TableMode::Floor));
      marked[i] = r.plans[i].mode != TableMode::AsIs;
      again = again || marked[i];
      continue;
    }
    if (!ok) {
      r.plans.set(i, r.analysis.planOf(i, TableMode::AsIs));
      continue;
    }
    r.widthAfter[i] = p.mode == TableMode::Floor && p.shift == 0 ? o.floorWidth : results[i].widthAfter;
    if (!results[i].settled) r.settled[i] = 0;
  }
  return again;
}

// Clears `continues` for the pages of every table whose round leaves them
// all as they are where their analysis found them narrower, or took in a
// page that draws no table: true when it clears any.
bool splitFailedPages(const Round& r, uint32_t width, std::vector<uint8_t>& continues) {
  bool split = false;
  for (size_t first = 0; first < r.plans.size();) {
    size_t end = first + 1;
    while (end < r.plans.size() && continues[end]) ++end;
    const TableOptions& o = r.analysis.of(first);
    const bool couldNarrow =
        o.spoilt || ((!o.floorRemoved().empty() || o.goalChanges) && (width == 0 || o.widthBefore > width));
    bool asItIs = true;
    for (size_t i = first; i < end; ++i) asItIs = asItIs && r.plans[i].mode == TableMode::AsIs;
    if ((end - first > 1 || o.spoilt) && couldNarrow && asItIs) {
      std::fill(continues.begin() + static_cast<std::ptrdiff_t>(first),
                continues.begin() + static_cast<std::ptrdiff_t>(end), 0);
      split = true;
    }
    first = end;
  }
  return split;
}

// With a width: the tables that stand at the right margin of the next
// table move with its fitted edge (followRightEdges), each move checked; a
// table whose move fails its check stays where its fitted plan puts it.
void followFittedEdges(ByteSource& report, Encoding encoding, const Narrowing& narrowing, Round& r) {
  const PagePlans fitted = r.plans;
  std::vector<uint8_t> marked(r.plans.size(), 0), held(r.plans.size(), 0);
  for (int attempt = 0; attempt < MaxChecks; ++attempt) {
    if (!followRightEdges(r.plans, r.analysis, &marked, &held)) return;
    const std::vector<TableCheck> results = checkPlan(report, encoding, r.plans, marked, narrowing.padding);
    for (size_t i = 0; i < marked.size(); ++i) {
      if (!marked[i]) continue;
      marked[i] = 0;
      if (results[i].failed) {
        r.plans.set(i, fitted[i]);
        held[i] = 1;
      } else {
        r.widthAfter[i] = results[i].widthAfter;
      }
    }
  }
}

}  // namespace

Round draftRound(ByteSource& report, Encoding encoding, const Narrowing& narrowing, std::vector<uint8_t>& marked,
                 const KnownTables* tables) {
  Round r;
  r.analysis = analyzeReport(report, encoding, narrowing.width != 0, tables, narrowing.padding);
  size_t n = r.analysis.tables.size();
  marked.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    r.plans.push_back(r.analysis.tables[i].firstLine, r.analysis.planOf(i, TableMode::Goal));
    marked[i] = r.plans[i].mode != TableMode::AsIs;
  }
  if (narrowing.width == 0) followRightEdges(r.plans, r.analysis, &marked);
  return r;
}

PagePlans firstFitTrial(const Round& r, uint32_t width, std::vector<uint8_t>& tried, std::vector<uint8_t>& atGoal) {
  PagePlans trial = r.plans;
  tried.assign(trial.size(), 0);
  atGoal.assign(trial.size(), 0);
  size_t made = SIZE_MAX;  // the page whose rung the next page of its table takes, if it narrows alike
  for (size_t i = 0; i < trial.size(); ++i) {
    const uint32_t before = r.analysis.tables[i].widthBefore;
    if (before <= width) {
      trial.set(i, r.analysis.planOf(i, TableMode::AsIs));
    } else if (trial[i].mode == TableMode::Goal) {
      // The pages of a table are as wide before as the table.
      if (made != SIZE_MAX && made + 1 == i && r.analysis.continues(i) && narrowsAs(r.plans[made], r.plans[i])) {
        TablePlan same = trial[made];
        same.continues = r.plans[i].continues;
        trial.set(i, same);
      } else {
        trial.set(i, firstRung(r.analysis.of(i), r.plans[i], before, width));
      }
      made = i;
      tried[i] = trial[i].mode != TableMode::AsIs;
      atGoal[i] = trial[i].taken == r.plans[i].taken && trial[i].mode == r.plans[i].mode;
    }
  }
  return trial;
}

Round planRound(ByteSource& report, Encoding encoding, const Narrowing& narrowing, const KnownTables* tables) {
  std::vector<uint8_t> marked;
  Round r = draftRound(report, encoding, narrowing, marked, tables);
  const size_t n = r.plans.size();
  r.widthAfter.resize(n);
  r.settled.assign(n, 1);
  for (size_t i = 0; i < n; ++i) r.widthAfter[i] = r.analysis.tables[i].widthBefore;
  if (std::none_of(marked.begin(), marked.end(), [](uint8_t m) { return m != 0; })) return r;

  // With a width, most tables reach it at their first rung: those stand.
  std::vector<uint8_t> fixed(marked.size(), 0);
  if (narrowing.width != 0) {
    std::vector<uint8_t> tried, atGoal;
    const PagePlans trial = firstFitTrial(r, narrowing.width, tried, atGoal);
    if (std::any_of(tried.begin(), tried.end(), [](uint8_t t) { return t != 0; })) {
      const std::vector<TableCheck> results = checkPlan(report, encoding, trial, tried, narrowing.padding);
      for (size_t i = 0; i < tried.size(); ++i) {
        if (!tried[i] || !firstFitHolds(results[i], atGoal[i] != 0, narrowing.width, r.analysis.of(i).floorWidth)) {
          continue;
        }
        r.plans.set(i, trial[i]);
        r.widthAfter[i] = results[i].widthAfter;
        // Within the width the next round leaves it; the goal, as its check says.
        r.settled[i] = results[i].widthAfter == narrowing.width || results[i].settled ? 1 : 0;
        fixed[i] = 1;
        marked[i] = 0;
      }
    }
  }

  // Every plan the round keeps has been checked, or leaves its table as it is.
  bool unchecked = std::any_of(marked.begin(), marked.end(), [](uint8_t m) { return m != 0; });
  std::vector<uint8_t> held(marked.size(), 0);
  for (int attempt = 0; attempt < MaxChecks && unchecked; ++attempt) {
    const std::vector<TableCheck> results = checkPlan(report, encoding, r.plans, marked, narrowing.padding);
    unchecked = settleChecks(r, results, marked, held);
    if (narrowing.width == 0 && followRightEdges(r.plans, r.analysis, &marked, &held)) unchecked = true;
  }
  for (size_t i = 0; unchecked && i < marked.size(); ++i) {
    if (marked[i]) r.plans.set(i, r.analysis.planOf(i, TableMode::AsIs));
  }
  r.changes = anyChanges(r.plans);
  if (narrowing.width != 0) {
    fitRound(report, encoding, narrowing, r, &fixed);
    followFittedEdges(report, encoding, narrowing, r);
    r.changes = anyChanges(r.plans);
  }
  return r;
}

ReportPlan planRounds(ByteSource& report, Encoding encoding, const Narrowing& narrowing) {
  ReportPlan plan;
  plan.encoding = encoding;
  plan.rounds.reserve(MaxRounds);
  std::vector<std::unique_ptr<PlannedSource>> stack;
  ByteSource* source = &report;
  KnownTables known;  // the tables the first round found
  for (size_t round = 0; round < MaxRounds; ++round) {
    Round r = planRound(*source, plan.encoding, narrowing, round == 0 ? nullptr : &known);
    if (round == 0) {
      for (const TableSummary& t : r.analysis.tables) known.firstLines.push_back(t.firstLine);
      for (size_t i = 0; i < r.analysis.tables.size(); ++i) known.continues.push_back(r.analysis.continues(i) ? 1 : 0);
    }
    // Pages that cannot be narrowed as one (their boxes differ after all)
    // are planned again as tables of their own, in this round and after it.
    if (splitFailedPages(r, narrowing.width, known.continues)) r = planRound(*source, plan.encoding, narrowing, &known);
    if (round == 0) {
      plan.kind = r.analysis.kind;
      plan.longLine = r.analysis.longLine;
      plan.tables = r.analysis.tables;
      for (size_t i = 0; i < plan.tables.size(); ++i) plan.tables.setWidthAfter(i, plan.tables[i].widthBefore);
    }
    if (!r.changes) break;
    for (size_t i = 0; i < plan.tables.size() && i < r.widthAfter.size(); ++i)
      plan.tables.setWidthAfter(i, r.widthAfter[i]);
    plan.rounds.push_back(std::move(r.plans));
    if (allSettled(r)) break;
    stack.push_back(std::make_unique<PlannedSource>(*source, plan.encoding, plan.rounds.back()));
    source = stack.back().get();
  }
  return plan;
}

}  // namespace narrowtab
