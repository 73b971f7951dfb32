#pragma once

#include <cstdint>
#include <vector>

#include "layout/page_plans.h"
#include "layout/table_summary.h"
#include "text/detect_encoding.h"
#include "text/encoding.h"

namespace narrowtab {

// Everything decided about a report. Each round narrows the result of the
// one before, until a round would change nothing (a second run of the tool
// changes nothing). Its size grows with the tables' widths and their number,
// never with the report's lines.
struct ReportPlan {
  Encoding encoding = Encoding::Cp866;  // the one the report is read and written in
  TextKind kind = TextKind::Text;
  // The first line longer than DecodedLine::MaxDecodedBytes, 0 for none: it
  // and its paragraph's table, if any, are left as they are.
  uint64_t longLine = 0;
  PageSummaries tables;
  std::vector<PagePlans> rounds;  // each with one plan a page of every table
  // With tabs expanded: the tab size, and the first lines of the tables
  // whose tabs are; the rounds narrow the report as TabExpandedSource makes it.
  uint32_t tabSize = 0;
  std::vector<uint64_t> expandedTables;
  bool tabsTried = false;  // tabs were to be expanded: a table that keeps its tab is not lined up without it
  // Not Auto: the report is UTF-8 whose every character this single-byte
  // encoding has (SingleByteSource); the rounds narrow it transcoded, and
  // `byteOrderMark` says whether it starts with one.
  Encoding through = Encoding::Auto;
  bool byteOrderMark = false;
};

// The encoding the rounds of a plan read the report in.
inline Encoding engineEncoding(const ReportPlan& plan) {
  return plan.through != Encoding::Auto ? plan.through : plan.encoding;
}

}  // namespace narrowtab
