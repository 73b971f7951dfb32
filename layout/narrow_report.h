#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "layout/report_plan.h"
#include "layout/table_plan.h"
#include "streams/byte_stream.h"
#include "text/detect_encoding.h"
#include "text/encoding.h"

namespace narrowtab {

struct NarrowOptions {
  Encoding encoding = Encoding::Auto;
  // When not 0: each table is narrowed only as far as it needs for no line
  // of it to reach past this column, taking its columns where the most room
  // is; a table that cannot fit is narrowed as far as it goes.
  uint32_t width = 0;
  // Blanks kept between a cell's text and each divider, where the text had
  // them (at most MaxPadding): what a width's search keeps first.
  uint8_t padding = 0;
  // When not 0: the tabs of a table's lines are expanded to tab stops this
  // many columns apart, where that lets the table be narrowed (TabExpandedSource);
  // a table left as it is keeps its tabs.
  uint32_t tabSize = 0;
  // A UTF-8 report whose characters CP866 or CP437 all have is narrowed
  // transcoded to it, a byte a character, which gives the same result
  // faster; false narrows it as UTF-8 (for tests, which compare the two).
  bool transcode = true;
};

inline Narrowing narrowingOf(const NarrowOptions& o) { return {o.width, o.padding}; }

// Reads the report (several times, from its first byte) and decides what
// each table and the lines that follow it lose. Every table's goal result is
// checked against the properties before it is planned; one that fails, or is
// wider than the floor, gives way to the floor result, and a table whose
// floor result fails too (which is not meant to happen) is left as it is.
// With a width, a table no wider than it is left as it is, and one whose
// round would take it below the width takes the fewest columns of that
// round's result that bring it within the width, each such result checked
// the same way. Read failures of the source propagate.
ReportPlan planReport(ByteSource& report, const NarrowOptions& options);

// False when writeReport would write the report byte for byte as it is.
bool changesReport(const ReportPlan& plan);

// Reads the report from its first byte again and writes the result to out:
// every line with its own line end, the tail from a Ctrl-Z on as it is. The
// report must be the one the plan was made from.
void writeReport(ByteSource& report, const ReportPlan& plan, ByteSink& out);

// A plan made from one reading of the report, before any check: the first
// round's goal for every table where it changes something, else its floor.
// Most reports' drafts check out as they are, and are then the plan
// planReport makes; writeDraft checks a draft while it writes its result,
// which saves a reading.
struct DraftPlan {
  ReportPlan plan;
  // False where one reading cannot make the plan (a table's pages must be
  // analysed apart): writeDraft then writes nothing and gives false.
  bool planned = true;
  // With a width: it, and per table whether its first try is its goal.
  uint32_t width = 0;
  std::vector<uint8_t> atGoal;
};

// The draft of a report. With a width (not 0), each table's first try at
// it (firstFitTrial), where planning would take no other step first: it
// holds where every table's try stands (firstFitHolds).
DraftPlan draftPlan(ByteSource& report, Encoding encoding, uint32_t width = 0);

// Writes the draft's result to out, checking it on the way, in one reading.
// True when every table's result checks out, is no wider than its floor and
// would stay as it is in another round (with a width: when every table's
// first try stands): the draft is then the plan
// planReport makes (the tables' widths after filled in), and what was
// written is its result. False when it is not: what was written is to be
// thrown away, and the plan made by planReport.
bool writeDraft(ByteSource& report, DraftPlan& draft, ByteSink& out);

// The result of a plan, read as it is made (nothing of it is held): a source
// of its own beside another reading of the report, for a pass that reads
// both in step. `report` is read through it and must outlive it.
class ResultSource : public ByteSource {
 public:
  ResultSource(ByteSource& report, const ReportPlan& plan);
  ~ResultSource() override;
  ResultSource(const ResultSource&) = delete;
  ResultSource& operator=(const ResultSource&) = delete;
  void rewind() override;
  size_t read(uint8_t* buf, size_t cap) override;

 private:
  struct Stack;
  std::unique_ptr<Stack> stack_;
};

// What a run did, for a summary line.
struct ReportSummary {
  Encoding encoding = Encoding::Cp866;
  TextKind kind = TextKind::Text;
  uint64_t longLine = 0;
  uint64_t tabTable = 0, tabLine = 0;  // the first table left as it is for a tab, and the tab's line
  size_t tables = 0;
  size_t expandedTables = 0;  // tables whose tabs were expanded
  bool tabsTried = false;
  uint32_t widestBefore = 0;  // the widest table line before and after, in display columns
  uint32_t widestAfter = 0;
};

ReportSummary summarize(const ReportPlan& plan);

}  // namespace narrowtab
