#include "layout/narrow_report.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "layout/pages.h"
#include "layout/paragraphs.h"
#include "layout/property_checker.h"
#include "layout/recognise_tables.h"
#include "layout/repeat_analysis.h"
#include "layout/report_walk.h"
#include "layout/tab_expansion.h"
#include "layout/table_analysis.h"
#include "layout/width_steps.h"
#include "text/decoded_line.h"
#include "text/detect_encoding.h"
#include "text/line_reader.h"

namespace narrowtab {
namespace {

constexpr size_t None = SIZE_MAX;
constexpr size_t WriteBuffer = 1 << 16;
constexpr size_t MaxLineEnd = 3;  // CR CR LF
// Every round that changes something removes a column at least, so rounds
// are bounded by the width; this bounds them further on odd input.
constexpr size_t MaxRounds = 16;
// Tries at a lower rung after a search for a width ended below it.
constexpr int MaxRetries = 3;
// Rungs tried one by one from the first that could fit a width, before the
// rest are searched by halving.
constexpr int OneByOne = 8;

// The tables of one reading of the report, and what each could become.
struct Analysis {
  TextKind kind = TextKind::Text;
  uint64_t longLine = 0;  // the first line over DecodedLine::MaxDecodedBytes, 0 for none
  std::vector<TableSummary> tables;
  std::vector<TableOptions> options;
};

// The tables the first round found, for the rounds after it: their first
// lines, and which continues the one before on the next page.
struct KnownTables {
  std::vector<uint64_t> firstLines;
  std::vector<uint8_t> continues;
};

// Without a width the goal's makings are not needed once the goal is made,
// and are let go table by table. The first round recognises the tables
// (`known` null) and joins the pages of a table (PageJoiner); the rounds
// after it take the tables it found, by their first lines, so that every
// round has the same tables. A table's pages are analysed as one, and each
// gets the same options; where a page draws no table after all, the options
// leave them as they are, and are spoilt.
Analysis analyze(ByteSource& report, Encoding encoding, bool keepMakings, const KnownTables* known) {
  Analysis a;
  LineReader reader(report);
  ParagraphTracker tracker;
  PageJoiner pages;
  DecodedLine line;
  RepeatAwareAnalyzer analyzer;
  TableRecogniser recogniser;
  bool inTable = false;
  size_t groupStart = 0;  // the first table of the pages being analysed
  bool spoilt = false;    // a page of theirs draws no table
  LineView v;
  auto finishGroup = [&] {
    if (groupStart == a.tables.size()) return;
    TableOptions o;
    analyzer.finish(o);
    if (spoilt) {
      o.floorRemoved.clear();
      o.goalChanges = false;
      o.spoilt = true;
    }
    if (!keepMakings) {
      o.verticals = {};
      o.rooms = {};
      o.orders = {};
    }
    for (size_t i = groupStart; i < a.tables.size(); ++i) {
      a.options.push_back(o);
      a.options.back().firstLine = a.tables[i].firstLine;
      a.options.back().continues = i != groupStart;
      a.tables[i].widthBefore = o.widthBefore;
    }
    groupStart = a.tables.size();
    spoilt = false;
  };
  auto close = [&] {
    inTable = false;
    if (!known && !recogniser.isTable()) {  // kept as it is, as the walk keeps it
      pages.notATable();
      a.tables.pop_back();
      if (groupStart < a.tables.size()) spoilt = true;  // its lines are in the pages' analysis
    }
  };
  while (reader.next(v)) {
    if (TextKind k = textKindOf(v.body, v.bodySize, v.number == 1); k != TextKind::Text) {
      Analysis none;
      none.kind = k;
      return none;
    }
    line.decode(v.body, v.bodySize, encoding, v.number == 1);
    if (line.oversized() && a.longLine == 0) a.longLine = v.number;
    const size_t next = a.tables.size();
    uint64_t tableAt = !known ? ParagraphTracker::AnyLine
                       : next < known->firstLines.size() ? known->firstLines[next]
                                                        : ParagraphTracker::NoLine;
    LineRole role = tracker.next(line, v.number, tableAt);
    if (inTable && (role != LineRole::Table || tracker.startsTable())) close();
    if (!known) pages.addLine(v, line, tracker.startsTable());
    if (role != LineRole::Table) continue;
    if (tracker.startsTable()) {
      const bool continues = known ? known->continues[next] != 0 : pages.continues() && groupStart < next;
      if (continues) {
        analyzer.continueWith();
      } else {
        finishGroup();
        analyzer.reset();
      }
      a.tables.push_back({v.number, 0, 0, 0, 0});
      recogniser.reset();
      inTable = true;
    }
    ++a.tables.back().lineCount;
    if (line.hasTab() && a.tables.back().tabLine == 0) a.tables.back().tabLine = v.number;
    if (!known) recogniser.addLine(line);
    analyzer.addLine(line);
  }
  if (inTable) close();
  finishGroup();
  return a;
}

TablePlan planFor(const TableOptions& o, TableMode mode) {
  TablePlan p;
  p.firstLine = o.firstLine;
  p.continues = o.continues;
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
            size_t afterSize, uint64_t cut) override {
    if (role != LineRole::Table || table != current_) closeTable();
    if (table == None || !marked_[table] || results_[table].failed) return;
    LinePair pair{before.body, &decoded, after, nullptr, before.number, afterSize, cut};
    if (role == LineRole::Table) {
      if (current_ != table) {
        // The next round analyses a table's pages as one.
        if (tables_[table].continues && table > 0 && lastClosed_ == table - 1 && !results_[table - 1].failed) {
          next_.continueWith();
        } else {
          next_.reset();
        }
        current_ = table;
        checker_.reset();
      }
      // Most lines repeat a pair the table has had: the line after is then
      // decoded only where the next round's analysis has not had its layout.
      Violation v;
      if (checker_.addUndecoded(pair, v)) {
        if (v) {
          fail(table);
        } else if (!next_.addKnown(checker_.layoutAfter(), decoded.hasVertical())) {
          next_.addLine(decodeAfter(pair), checker_.layoutAfter());
        }
        return;
      }
      decodeAfter(pair);
      if (checker_.addLine(pair)) {
        fail(table);
        return;
      }
      next_.addLine(after_, checker_.layoutAfter());
      return;
    }
    decodeAfter(pair);
    const TablePlan& t = tables_[table];
    if (checkOutsideLine(pair_, pair, t.extentBefore, t.extentAfter)) fail(table);
  }

  void end(LineReader&) override { closeTable(); }

 private:
  const DecodedLine& decodeAfter(LinePair& pair) {
    after_.decode(pair.afterBody, pair.afterSize, encoding_, pair.number == 1);
    pair.after = &after_;
    return after_;
  }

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
    // A table's pages are settled or not together, as the last of them finds.
    if (current_ + 1 >= tables_.size() || !tables_[current_ + 1].continues) {
      TableOptions again;
      next_.finish(again);
      r.settled = again.floorRemoved.empty() && !again.goalChanges;
    }
    lastClosed_ = current_;
    current_ = None;
  }

  Encoding encoding_;
  const std::vector<TablePlan>& tables_;
  const std::vector<uint8_t>& marked_;
  std::vector<TableCheck>& results_;
  size_t current_ = None;
  size_t lastClosed_ = None;
  TableChecker checker_;
  RepeatAwareAnalyzer next_;
  LinePairChecker pair_;
  DecodedLine after_;
};

struct Round {
  Analysis analysis;
  std::vector<TablePlan> plans;
  std::vector<uint32_t> widthAfter;
  std::vector<uint8_t> settled;  // per table: another round would leave its result as it is
  bool changes = false;
};

bool anyChanges(const std::vector<TablePlan>& plans) {
  return std::any_of(plans.begin(), plans.end(), [](const TablePlan& p) { return p.mode != TableMode::AsIs; });
}

bool allSettled(const Round& r) {
  return std::all_of(r.settled.begin(), r.settled.end(), [](uint8_t s) { return s != 0; });
}

// The pages of a table check out together: one that fails fails them all,
// and each is as wide as the widest.
void joinPages(const std::vector<TablePlan>& plans, std::vector<TableCheck>& results) {
  for (size_t first = 0; first < plans.size();) {
    size_t end = first + 1;
    while (end < plans.size() && plans[end].continues) ++end;
    TableCheck joined = results[first];
    for (size_t i = first + 1; i < end; ++i) {
      joined.failed = joined.failed || results[i].failed;
      joined.widthAfter = std::max(joined.widthAfter, results[i].widthAfter);
      joined.settled = joined.settled && results[i].settled;
    }
    for (size_t i = first; i < end; ++i) results[i] = joined;
    first = end;
  }
}

// Checks the marked tables' results under `trial`, in one reading.
std::vector<TableCheck> checkTrial(ByteSource& report, Encoding encoding, const std::vector<TablePlan>& trial,
                                   const std::vector<uint8_t>& marked) {
  std::vector<TableCheck> results(trial.size());
  PlanChecker checker(encoding, trial, marked, results);
  walkReport(report, encoding, trial, checker);
  joinPages(trial, results);
  return results;
}

// The results of a table between as it is and its round's result, each
// taking one column more than the one before, the last the round's result.
class Ladder {
 public:
  Ladder(const TableOptions& o, const TablePlan& full) : options_(o), full_(full) {
    if (full.mode == TableMode::Goal) {
      steps_ = goalSteps(o.verticals, o.rooms);
    } else if (full.mode == TableMode::Floor) {
      steps_ = floorSteps(full.removed, o.verticals);
    }
  }

  // Rungs 1 to rungs(); the last is the round's result.
  size_t rungs() const { return steps_.size() + 1; }

  TablePlan rung(size_t k) const {
    if (k >= rungs()) return full_;
    TablePlan p;
    p.firstLine = full_.firstLine;
    p.continues = full_.continues;
    p.extentBefore = p.extentAfter = full_.extentBefore;
    if (full_.mode == TableMode::Goal) {
      ShiftedCuts c = cutsForShifts(options_, shiftsAfter(steps_, k, options_.verticals.size()));
      if (!c.changes) return p;
      p.mode = TableMode::Goal;
      p.cuts = std::move(c.cuts);
      p.removed = std::move(c.outside);
      p.extentAfter = c.extent;
    } else {
      p.mode = TableMode::Floor;
      p.removed.assign(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(k));
      std::sort(p.removed.begin(), p.removed.end());
      uint32_t end = full_.extentBefore.right;
      auto below = static_cast<uint32_t>(std::lower_bound(p.removed.begin(), p.removed.end(), end) - p.removed.begin());
      p.extentAfter = {full_.extentBefore.left, end - below};
    }
    return p;
  }

 private:
  const TableOptions& options_;
  TablePlan full_;
  std::vector<uint32_t> steps_;
};

// The lowest rung of each table's ladder (null: none) that checks out and
// is within the width, every table at once, one reading of the report a try.
// A rung gives up one column of each line at most, so none below the width
// before less the width can fit: the rungs from there are tried one by one
// first, so that the widest result that fits is found where a rung fails its
// check (and a wider width never gives a narrower table); past a few tries
// the rest is searched by halving. The top rung is taken as checked, so the
// search ends on a checked result; `found` gets the rung and its width, the
// top rung with the width given for it.
void searchLadders(ByteSource& report, Encoding encoding, uint32_t width, const std::vector<TablePlan>& plans,
                   const std::vector<uint32_t>& widthsBefore, const std::vector<std::unique_ptr<Ladder>>& ladders,
                   std::vector<size_t>& rung, std::vector<uint32_t>& found) {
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
    std::vector<TablePlan> trial = plans;
    std::vector<size_t> tried(n, 0);
    for (size_t i = 0; i < n; ++i) {
      if (!ladders[i] || low[i] >= rung[i]) continue;
      searching = true;
      tried[i] = oneByOne ? low[i] : low[i] + (rung[i] - low[i]) / 2;
      trial[i] = ladders[i]->rung(tried[i]);
      marked[i] = trial[i].mode != TableMode::AsIs;
      if (!marked[i]) low[i] = tried[i] + 1;
    }
    if (!searching) break;
    if (std::none_of(marked.begin(), marked.end(), [](uint8_t m) { return m != 0; })) {
      if (oneByOne) step = OneByOne - 1;  // on to halving
      continue;
    }
    const std::vector<TableCheck> results = checkTrial(report, encoding, trial, marked);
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
    std::vector<TablePlan> trial = plans;
    std::vector<size_t> lower(n, 0);
    for (size_t i = 0; i < n; ++i) {
      if (!ladders[i] || done[i] || found[i] >= width || rung[i] <= 1) continue;
      lower[i] = rung[i] - std::min<size_t>(rung[i] - 1, width - found[i]);
      trial[i] = ladders[i]->rung(lower[i]);
      marked[i] = trial[i].mode != TableMode::AsIs;
    }
    if (std::none_of(marked.begin(), marked.end(), [](uint8_t m) { return m != 0; })) break;
    const std::vector<TableCheck> results = checkTrial(report, encoding, trial, marked);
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

// Brings the round to the width: a table already within it stays as it is;
// one that its round's result takes within it takes the lowest rung of its
// ladder that checks out and fits. Where the goal's lower rungs fail their
// check, so that only its top rung (narrower than the width) is left, the
// floor's ladder is tried too, when the floor reaches the width: a floor
// loses the same columns on every line, so its rungs rarely fail.
void fitRound(ByteSource& report, Encoding encoding, uint32_t width, Round& r) {
  size_t n = r.plans.size();
  std::vector<uint32_t> before(n);
  for (size_t i = 0; i < n; ++i) before[i] = r.analysis.tables[i].widthBefore;
  std::vector<std::unique_ptr<Ladder>> ladders(n);
  for (size_t i = 0; i < n; ++i) {
    if (r.analysis.tables[i].widthBefore <= width) {
      r.plans[i] = planFor(r.analysis.options[i], TableMode::AsIs);
      r.widthAfter[i] = r.analysis.tables[i].widthBefore;
      r.settled[i] = 1;
    } else if (r.plans[i].mode != TableMode::AsIs && r.widthAfter[i] <= width) {
      ladders[i] = std::make_unique<Ladder>(r.analysis.options[i], r.plans[i]);
      r.settled[i] = 1;  // within the width, the next round leaves it
    }
  }
  std::vector<size_t> rung;
  std::vector<uint32_t> found(r.widthAfter);
  searchLadders(report, encoding, width, r.plans, before, ladders, rung, found);
  std::vector<std::unique_ptr<Ladder>> floors(n);
  for (size_t i = 0; i < n; ++i) {
    if (!ladders[i]) continue;
    if (rung[i] < ladders[i]->rungs()) {
      r.plans[i] = ladders[i]->rung(rung[i]);
      r.widthAfter[i] = found[i];
      continue;
    }
    const TableOptions& o = r.analysis.options[i];
    if (r.plans[i].mode == TableMode::Goal && r.widthAfter[i] < width && o.floorWidth <= width &&
        !o.floorRemoved.empty()) {
      floors[i] = std::make_unique<Ladder>(o, planFor(o, TableMode::Floor));
    }
  }
  if (std::none_of(floors.begin(), floors.end(), [](const auto& l) { return l != nullptr; })) return;
  // The floor's top rung has not been checked: a try of its own first.
  std::vector<uint8_t> marked(n, 0);
  std::vector<TablePlan> trial = r.plans;
  for (size_t i = 0; i < n; ++i) {
    if (!floors[i]) continue;
    trial[i] = floors[i]->rung(floors[i]->rungs());
    marked[i] = 1;
  }
  const std::vector<TableCheck> results = checkTrial(report, encoding, trial, marked);
  for (size_t i = 0; i < n; ++i) {
    if (floors[i] && (results[i].failed || results[i].widthAfter > width)) floors[i].reset();
    if (floors[i]) found[i] = results[i].widthAfter;
  }
  searchLadders(report, encoding, width, r.plans, before, floors, rung, found);
  for (size_t i = 0; i < n; ++i) {
    if (!floors[i]) continue;
    r.plans[i] = floors[i]->rung(rung[i]);
    r.widthAfter[i] = found[i];
  }
}

// A round's plans as the analysis makes them, before any check: the goal
// where it changes something, else the floor; `marked` the tables to check.
Round draftRound(ByteSource& report, Encoding encoding, uint32_t width, std::vector<uint8_t>& marked,
                 const KnownTables* tables) {
  Round r;
  r.analysis = analyze(report, encoding, width != 0, tables);
  size_t n = r.analysis.tables.size();
  marked.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    r.plans.push_back(planFor(r.analysis.options[i], TableMode::Goal));
    marked[i] = r.plans[i].mode != TableMode::AsIs;
  }
  r.widthAfter.resize(n);
  r.settled.assign(n, 1);
  for (size_t i = 0; i < n; ++i) r.widthAfter[i] = r.analysis.tables[i].widthBefore;
  return r;
}

// Takes what checking the marked tables found: a goal that failed, or came
// out wider than the floor, gives way to the floor, marked for its own check
// (true when there is one); a floor that failed to the table as it is.
bool settleChecks(Round& r, const std::vector<TableCheck>& results, std::vector<uint8_t>& marked) {
  bool again = false;
  for (size_t i = 0; i < marked.size(); ++i) {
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
    if (!results[i].settled) r.settled[i] = 0;
  }
  return again;
}

// One round: the goal where it checks out and is no wider than the floor,
// else the floor where it checks out, else the table as it is.
Round planRound(ByteSource& report, Encoding encoding, uint32_t width, const KnownTables* tables) {
  std::vector<uint8_t> marked;
  Round r = draftRound(report, encoding, width, marked, tables);
  if (std::none_of(marked.begin(), marked.end(), [](uint8_t m) { return m != 0; })) return r;

  for (int attempt = 0; attempt < 2; ++attempt) {
    const std::vector<TableCheck> results = checkTrial(report, encoding, r.plans, marked);
    if (!settleChecks(r, results, marked)) break;
  }
  r.changes = anyChanges(r.plans);
  if (width != 0) {
    fitRound(report, encoding, width, r);
    r.changes = anyChanges(r.plans);
  }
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
  void line(LineRole, size_t, const LineView& before, const DecodedLine&, const uint8_t* after, size_t afterSize,
            uint64_t) override {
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

  void line(LineRole, size_t, const LineView& before, const DecodedLine&, const uint8_t* after, size_t afterSize,
            uint64_t) override {
    if (lent_ && after == lent_ + used_ && afterSize <= room_) {  // made in the room lent: in place already
      used_ += afterSize;
      room_ -= afterSize;
    } else {
      put(after, afterSize);
    }
    put(before.end, before.endSize);
  }

  // The sink's room, with the line end's after the body.
  uint8_t* room(size_t n) override { return lend(n + MaxLineEnd) ? lent_ + used_ : nullptr; }

  void end(LineReader& reader) override {
    flush();
    reader.copyTail(out_);
  }

 private:
  // Whether the sink lends room for n bytes more, after the bytes held so
  // far: its room is asked for only when none of this writer's own buffer
  // is waiting, so that a sink that lends none is asked once a buffer.
  bool lend(size_t n) {
    if (lent_ && n <= room_) return true;
    if (lent_) {
      out_.commit(used_);
      lent_ = nullptr;
      used_ = room_ = 0;
    }
    if (!buf_.empty()) return false;
    lent_ = out_.reserve(n, room_);
    return lent_ != nullptr;
  }

  // Into room the sink lends, where it lends any: the bytes are then copied
  // once, not twice.
  void put(const uint8_t* bytes, size_t n) {
    if (lend(n)) {
      if (n > 0) std::memcpy(lent_ + used_, bytes, n);
      used_ += n;
      room_ -= n;
      return;
    }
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
    if (lent_) {
      out_.commit(used_);
      lent_ = nullptr;
      used_ = room_ = 0;
    }
    if (!buf_.empty()) out_.write(buf_.data(), buf_.size());
    buf_.clear();
  }

  ByteSink& out_;
  std::vector<uint8_t> buf_;
  uint8_t* lent_ = nullptr;  // the sink's room, used_ bytes of it written, room_ left
  size_t used_ = 0;
  size_t room_ = 0;
};

// Hands every line to two consumers, in turn.
class BothConsumers : public LineConsumer {
 public:
  BothConsumers(LineConsumer& first, LineConsumer& second) : first_(first), second_(second) {}

  void line(LineRole role, size_t table, const LineView& before, const DecodedLine& decoded, const uint8_t* after,
            size_t afterSize, uint64_t cut) override {
    first_.line(role, table, before, decoded, after, afterSize, cut);
    second_.line(role, table, before, decoded, after, afterSize, cut);
  }
  // The second's: the first only reads the line.
  uint8_t* room(size_t n) override { return second_.room(n); }

  void end(LineReader& reader) override {
    first_.end(reader);
    second_.end(reader);
  }

 private:
  LineConsumer& first_;
  LineConsumer& second_;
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

// Clears `continues` for the pages of every table whose round leaves them
// all as they are where their analysis found them narrower, or took in a
// page that draws no table: true when it clears any.
bool splitFailedPages(const Round& r, uint32_t width, std::vector<uint8_t>& continues) {
  bool split = false;
  for (size_t first = 0; first < r.plans.size();) {
    size_t end = first + 1;
    while (end < r.plans.size() && continues[end]) ++end;
    const TableOptions& o = r.analysis.options[first];
    const bool couldNarrow =
        o.spoilt || ((!o.floorRemoved.empty() || o.goalChanges) && (width == 0 || o.widthBefore > width));
    const bool asItIs = std::all_of(r.plans.begin() + static_cast<std::ptrdiff_t>(first),
                                    r.plans.begin() + static_cast<std::ptrdiff_t>(end),
                                    [](const TablePlan& p) { return p.mode == TableMode::AsIs; });
    if ((end - first > 1 || o.spoilt) && couldNarrow && asItIs) {
      std::fill(continues.begin() + static_cast<std::ptrdiff_t>(first),
                continues.begin() + static_cast<std::ptrdiff_t>(end), 0);
      split = true;
    }
    first = end;
  }
  return split;
}

// The rounds of a report, the report read as it is.
ReportPlan planRounds(ByteSource& report, Encoding encoding, uint32_t width) {
  ReportPlan plan;
  plan.encoding = encoding;
  plan.rounds.reserve(MaxRounds);
  std::vector<std::unique_ptr<PlannedSource>> stack;
  ByteSource* source = &report;
  KnownTables known;  // the tables the first round found
  for (size_t round = 0; round < MaxRounds; ++round) {
    Round r = planRound(*source, plan.encoding, width, round == 0 ? nullptr : &known);
    if (round == 0) {
      for (const TableSummary& t : r.analysis.tables) known.firstLines.push_back(t.firstLine);
      for (const TableOptions& o : r.analysis.options) known.continues.push_back(o.continues ? 1 : 0);
    }
    // Pages that cannot be narrowed as one (their boxes differ after all)
    // are planned again as tables of their own, in this round and after it.
    if (splitFailedPages(r, width, known.continues)) r = planRound(*source, plan.encoding, width, &known);
    if (round == 0) {
      plan.kind = r.analysis.kind;
      plan.longLine = r.analysis.longLine;
      plan.tables = r.analysis.tables;
      for (TableSummary& t : plan.tables) t.widthAfter = t.widthBefore;
    }
    if (!r.changes) break;
    for (size_t i = 0; i < plan.tables.size() && i < r.widthAfter.size(); ++i) plan.tables[i].widthAfter = r.widthAfter[i];
    plan.rounds.push_back(std::move(r.plans));
    if (allSettled(r)) break;
    stack.push_back(std::make_unique<PlannedSource>(*source, plan.encoding, plan.rounds.back()));
    source = stack.back().get();
  }
  return plan;
}

bool narrowsTable(const ReportPlan& plan, size_t table) {
  return std::any_of(plan.rounds.begin(), plan.rounds.end(), [table](const std::vector<TablePlan>& round) {
    return table < round.size() && round[table].mode != TableMode::AsIs;
  });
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
  if (withTabs.empty()) return planRounds(report, encoding, options.width);
  ReportPlan trial = planRounds(every, encoding, options.width);
  std::vector<uint64_t> expand;
  for (size_t i = 0; i < trial.tables.size(); ++i) {
    const uint64_t first = trial.tables[i].firstLine;
    if (std::binary_search(withTabs.begin(), withTabs.end(), first) && narrowsTable(trial, i)) expand.push_back(first);
  }
  for (int attempt = 0; attempt < MaxExpansionTries && !expand.empty(); ++attempt) {
    TabExpandedSource some(report, encoding, options.tabSize, &expand);
    ReportPlan plan = planRounds(some, encoding, options.width);
    std::vector<uint64_t> narrowed;
    for (size_t i = 0; i < plan.tables.size(); ++i) {
      const uint64_t first = plan.tables[i].firstLine;
      if (std::binary_search(expand.begin(), expand.end(), first) && narrowsTable(plan, i)) narrowed.push_back(first);
    }
    if (narrowed == expand) {
      plan.tabSize = options.tabSize;
      plan.expandedTables = std::move(expand);
      return plan;
    }
    expand = std::move(narrowed);
  }
  return planRounds(report, encoding, options.width);
}

}  // namespace

ReportPlan planReport(ByteSource& report, const NarrowOptions& options) {
  const Encoding encoding = options.encoding == Encoding::Auto ? detectEncoding(report) : options.encoding;
  if (options.tabSize == 0) return planRounds(report, encoding, options.width);
  ReportPlan plan = planExpanded(report, encoding, options);
  plan.tabsTried = true;
  return plan;
}

DraftPlan draftPlan(ByteSource& report, Encoding encoding) {
  DraftPlan d;
  d.plan.encoding = encoding == Encoding::Auto ? detectEncoding(report) : encoding;
  std::vector<uint8_t> marked;
  Round r = draftRound(report, d.plan.encoding, 0, marked, nullptr);
  d.plan.kind = r.analysis.kind;
  d.plan.longLine = r.analysis.longLine;
  d.plan.tables = r.analysis.tables;
  for (TableSummary& t : d.plan.tables) t.widthAfter = t.widthBefore;
  for (const TableOptions& o : r.analysis.options) {
    d.floorWidths.push_back(o.floorWidth);
    if (o.spoilt) d.planned = false;  // its pages are analysed apart by the plan
  }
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
  const std::vector<TablePlan>& plans = plan.rounds[0];
  size_t n = plans.size();
  std::vector<uint8_t> marked(n, 0);
  for (size_t i = 0; i < n; ++i) marked[i] = plans[i].mode != TableMode::AsIs;
  std::vector<TableCheck> results(n);
  PlanChecker checker(plan.encoding, plans, marked, results);
  ResultWriter writer(out);
  BothConsumers both(checker, writer);
  walkReport(report, plan.encoding, plans, both);
  joinPages(plans, results);
  for (size_t i = 0; i < n; ++i) {
    if (!marked[i]) continue;
    const TableCheck& c = results[i];
    if (c.failed || !c.settled || (plans[i].mode == TableMode::Goal && c.widthAfter > draft.floorWidths[i])) {
      return false;
    }
    plan.tables[i].widthAfter = plans[i].mode == TableMode::Floor ? draft.floorWidths[i] : c.widthAfter;
  }
  return true;
}

bool changesReport(const ReportPlan& plan) { return !plan.rounds.empty(); }

struct ResultSource::Stack {
  std::unique_ptr<TabExpandedSource> expanded;
  std::vector<std::unique_ptr<PlannedSource>> sources;
  ByteSource* top = nullptr;
};

ResultSource::ResultSource(ByteSource& report, const ReportPlan& plan) : stack_(std::make_unique<Stack>()) {
  stack_->top = &stackRounds(plannedReport(report, plan, stack_->expanded), plan, plan.rounds.size(),
                             stack_->sources);
}

ResultSource::~ResultSource() = default;

void ResultSource::rewind() { stack_->top->rewind(); }

size_t ResultSource::read(uint8_t* buf, size_t cap) { return stack_->top->read(buf, cap); }

void writeReport(ByteSource& report, const ReportPlan& plan, ByteSink& out) {
  if (plan.rounds.empty()) {
    report.rewind();
    std::vector<uint8_t> buf(WriteBuffer);
    while (size_t n = report.read(buf.data(), buf.size())) out.write(buf.data(), n);
    return;
  }
  std::unique_ptr<TabExpandedSource> expanded;
  std::vector<std::unique_ptr<PlannedSource>> stack;
  ByteSource& source = stackRounds(plannedReport(report, plan, expanded), plan, plan.rounds.size() - 1, stack);
  ResultWriter writer(out);
  walkReport(source, plan.encoding, plan.rounds.back(), writer);
}

ReportSummary summarize(const ReportPlan& plan) {
  ReportSummary s;
  s.encoding = plan.encoding;
  s.kind = plan.kind;
  s.longLine = plan.longLine;
  for (const TableSummary& t : plan.tables) {
    if (t.tabLine != 0 && s.tabTable == 0) {
      s.tabTable = t.firstLine;
      s.tabLine = t.tabLine;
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
