#include "layout/fit_width.h"

#include <algorithm>
#include <memory>

#include "layout/check_plan.h"
#include "layout/width_steps.h"

namespace narrowtab {
namespace {

// Tries at a lower rung after a search for a width ended below it.
constexpr int MaxRetries = 3;
// Rungs tried one by one from the first that could fit a width, before the
// rest are searched by halving.
constexpr int OneByOne = 8;

// The results of a table between as it is and its round's result, each
// taking one column more than the one before, the last the round's result.
class Ladder {
 public:
  Ladder(const TableOptions& o, const TablePlan& full) : options_(o), full_(full) {
    if (full.mode == TableMode::Goal) {
      steps_ = goalSteps(o.makings->verticals, o.makings->rooms);
    } else if (full.mode == TableMode::Floor) {
      steps_ = floorSteps(full.removed(), o.makings ? o.makings->verticals : std::vector<uint32_t>{});
    }
  }

  // Rungs 1 to rungs(); the last is the round's result.
  size_t rungs() const { return steps_.size() + 1; }
  const TablePlan& full() const { return full_; }

  // The pages of a table that share the ladder share the rung's cuts: the
  // last rung made is made again only for another k.
  TablePlan rung(size_t k) const {
    if (k >= rungs()) return full_;
    if (k != lastRung_) {
      last_ = make(k);
      lastRung_ = k;
    }
    return last_;
  }

 private:
  TablePlan make(size_t k) const {
    TablePlan p;
    p.continues = full_.continues;
    p.padding = full_.padding;
    p.floorWidth = full_.floorWidth;
    p.extentBefore = p.extentAfter = full_.extentBefore;
    if (full_.mode == TableMode::Goal) {
      const GoalMakings& m = *options_.makings;
      ShiftedCuts c = cutsForShifts(m, options_.extentBefore, shiftsAfter(steps_, k, m.verticals.size()));
      if (!c.changes) return p;
      p.mode = TableMode::Goal;
      p.taken = std::make_shared<PlanCuts>(PlanCuts{std::move(c.outside), std::move(c.cuts)});
      p.extentAfter = c.extent;
    } else {
      p.mode = TableMode::Floor;
      auto cuts = std::make_shared<PlanCuts>();
      std::vector<uint32_t>& removed = cuts->removed;
      removed.assign(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(k));
      std::sort(removed.begin(), removed.end());
      uint32_t end = full_.extentBefore.right;
      auto below = static_cast<uint32_t>(std::lower_bound(removed.begin(), removed.end(), end) - removed.begin());
      p.taken = std::move(cuts);
      p.extentAfter = {full_.extentBefore.left, end - below};
    }
    return p;
  }

  const TableOptions& options_;
  TablePlan full_;
  std::vector<uint32_t> steps_;
  mutable size_t lastRung_ = 0;  // none: rungs start at 1
  mutable TablePlan last_;
};

// Rung k of a page's ladder, shared with the pages before it that narrow
// alike: the page's own `continues`.
TablePlan pageRung(const Ladder& ladder, size_t k, bool continues) {
  TablePlan p = ladder.rung(k);
  p.continues = continues;
  return p;
}

// The ladder of page i made, or the page before's where page i continues it
// and the two narrow alike.
std::shared_ptr<Ladder> ladderOf(const Round& r, size_t i, const std::vector<std::shared_ptr<Ladder>>& ladders,
                                 const TablePlan& plan) {
  if (i > 0 && ladders[i - 1] && r.analysis.continues(i) && narrowsAs(ladders[i - 1]->full(), plan)) {
    return ladders[i - 1];
  }
  return std::make_shared<Ladder>(r.analysis.of(i), plan);
}

// The lowest rung of each table's ladder (null: none) that checks out and
// is within the width, every table at once, one reading of the report a try.
// A rung gives up one column of each line at most, so none below the width
// before less the width can fit: the rungs from there are tried one by one
// first, so that the widest result that fits is found where a rung fails its
// check (and a wider width never gives a narrower table); past a few tries
// the rest is searched by halving. The top rung is taken as checked, so the
// search ends on a checked result; `found` gets the rung and its width, the
// top rung with the width given for it.
void searchLadders(ByteSource& report, Encoding encoding, const Narrowing& narrowing, const PagePlans& plans,
                   const std::vector<uint32_t>& widthsBefore, const std::vector<std::shared_ptr<Ladder>>& ladders,
                   std::vector<size_t>& rung, std::vector<uint32_t>& found) {
  const uint32_t width = narrowing.width;
  size_t n = plans.size();
  std::vector<size_t> low(n, 1);
  rung.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    if (!ladders[i]) continue;
    rung[i] = ladders[i]->rungs();
    if (widthsBefore[i] > width) low[i] = std::max<size_t>(1, widthsBefore[i] - width);
  }
  for (int step = 0;; ++step) {
    const bool oneByOne = step < OneByOne;
    bool searching = false;
    std::vector<uint8_t> marked(n, 0);
    PagePlans trial = plans;
    std::vector<size_t> tried(n, 0);
    for (size_t i = 0; i < n; ++i) {
      if (!ladders[i] || low[i] >= rung[i]) continue;
      searching = true;
      tried[i] = oneByOne ? low[i] : low[i] + (rung[i] - low[i]) / 2;
      trial.set(i, pageRung(*ladders[i], tried[i], plans[i].continues));
      marked[i] = trial[i].mode != TableMode::AsIs;
      if (!marked[i]) low[i] = tried[i] + 1;
    }
    if (!searching) break;
    if (std::none_of(marked.begin(), marked.end(), [](uint8_t m) { return m != 0; })) {
      if (oneByOne) step = OneByOne - 1;  // on to halving
      continue;
    }
    const std::vector<TableCheck> results = checkPlan(report, encoding, trial, marked, narrowing.padding);
    for (size_t i = 0; i < n; ++i) {
      if (!marked[i]) continue;
      if (!results[i].failed && results[i].widthAfter <= width) {
        rung[i] = tried[i];
        found[i] = results[i].widthAfter;
      } else {
        low[i] = tried[i] + 1;
      }
    }
  }
  // A rung whose check failed sent the search up past rungs that could do;
  // a rung gives up one column of each line at most, so the one as many
  // rungs lower as the result is narrower than the width is no wider than it.
  std::vector<uint8_t> done(n, 0);
  for (int retry = 0; retry < MaxRetries; ++retry) {
    std::vector<uint8_t> marked(n, 0);
    PagePlans trial = plans;
    std::vector<size_t> lower(n, 0);
    for (size_t i = 0; i < n; ++i) {
      if (!ladders[i] || done[i] || found[i] >= width || rung[i] <= 1) continue;
      lower[i] = rung[i] - std::min<size_t>(rung[i] - 1, width - found[i]);
      trial.set(i, pageRung(*ladders[i], lower[i], plans[i].continues));
      marked[i] = trial[i].mode != TableMode::AsIs;
    }
    if (std::none_of(marked.begin(), marked.end(), [](uint8_t m) { return m != 0; })) break;
    const std::vector<TableCheck> results = checkPlan(report, encoding, trial, marked, narrowing.padding);
    for (size_t i = 0; i < n; ++i) {
      if (!marked[i] || results[i].failed || results[i].widthAfter > width) {
        done[i] = 1;
        continue;
      }
      rung[i] = lower[i];
      found[i] = results[i].widthAfter;
    }
  }
}

}  // namespace

// Brings the round to the width: a table already within it stays as it is;
// one that its round's result takes within it takes the lowest rung of its
// ladder that checks out and fits. Where the goal's lower rungs fail their
// check, so that only its top rung (narrower than the width) is left, the
// floor's ladder is tried too, when the floor reaches the width: a floor
// loses the same columns on every line, so its rungs rarely fail.
TablePlan firstRung(const TableOptions& o, const TablePlan& goal, uint32_t widthBefore, uint32_t width) {
  const Ladder ladder(o, goal);
  return ladder.rung(std::max<size_t>(1, widthBefore > width ? widthBefore - width : 1));
}

void fitRound(ByteSource& report, Encoding encoding, const Narrowing& narrowing, Round& r,
              const std::vector<uint8_t>* fixed) {
  const uint32_t width = narrowing.width;
  size_t n = r.plans.size();
  std::vector<uint32_t> before(n);
  for (size_t i = 0; i < n; ++i) before[i] = r.analysis.tables[i].widthBefore;
  std::vector<std::shared_ptr<Ladder>> ladders(n);
  for (size_t i = 0; i < n; ++i) {
    if (fixed && i < fixed->size() && (*fixed)[i]) continue;
    if (r.analysis.tables[i].widthBefore <= width) {
      r.plans.set(i, r.analysis.planOf(i, TableMode::AsIs));
      r.widthAfter[i] = r.analysis.tables[i].widthBefore;
      r.settled[i] = 1;
    } else if (r.plans[i].mode != TableMode::AsIs && r.widthAfter[i] <= width) {
      ladders[i] = ladderOf(r, i, ladders, r.plans[i]);
      r.settled[i] = 1;  // within the width, the next round leaves it
    }
  }
  std::vector<size_t> rung;
  std::vector<uint32_t> found(r.widthAfter);
  searchLadders(report, encoding, narrowing, r.plans, before, ladders, rung, found);
  std::vector<std::shared_ptr<Ladder>> floors(n);
  for (size_t i = 0; i < n; ++i) {
    if (!ladders[i]) continue;
    if (rung[i] < ladders[i]->rungs()) {
      r.plans.set(i, pageRung(*ladders[i], rung[i], r.plans[i].continues));
      r.widthAfter[i] = found[i];
      continue;
    }
    const TableOptions& o = r.analysis.of(i);
    if (r.plans[i].mode == TableMode::Goal && r.widthAfter[i] < width && o.floorWidth <= width &&
        !o.floorRemoved().empty()) {
      floors[i] = ladderOf(r, i, floors, r.analysis.planOf(i, TableMode::Floor));
    }
  }
  if (std::none_of(floors.begin(), floors.end(), [](const auto& l) { return l != nullptr; })) return;
  // The floor's top rung has not been checked: a try of its own first.
  std::vector<uint8_t> marked(n, 0);
  PagePlans trial = r.plans;
  for (size_t i = 0; i < n; ++i) {
    if (!floors[i]) continue;
    trial.set(i, pageRung(*floors[i], floors[i]->rungs(), r.plans[i].continues));
    marked[i] = 1;
  }
  const std::vector<TableCheck> results = checkPlan(report, encoding, trial, marked, narrowing.padding);
  for (size_t i = 0; i < n; ++i) {
    if (floors[i] && (results[i].failed || results[i].widthAfter > width)) floors[i].reset();
    if (floors[i]) found[i] = results[i].widthAfter;
  }
  searchLadders(report, encoding, narrowing, r.plans, before, floors, rung, found);
  for (size_t i = 0; i < n; ++i) {
    if (!floors[i]) continue;
    r.plans.set(i, pageRung(*floors[i], rung[i], r.plans[i].continues));
    r.widthAfter[i] = found[i];
  }
}

}  // namespace narrowtab
