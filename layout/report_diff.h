#pragma once

#include <string>

#include "layout/narrow_report.h"
#include "streams/byte_stream.h"

namespace narrowtab {

// How a diff is shown.
struct DiffLabels {
  std::string name;    // the report's name, on the --- and +++ lines
  bool color = false;  // ANSI colours, as git diff shows them on a terminal
};

// Writes a unified diff of the report and its result under the plan to out:
// "--- NAME" and "+++ NAME", then hunks with three lines of context. A
// narrowed report keeps its lines, so line n of the result is line n of the
// report, and a changed line is shown as its old line and its new one. The
// lines are UTF-8 whatever the report's encoding, each with its own line end
// (a lone CR one gets an LF after it); nothing is written for a plan that
// changes nothing. Reads `report` through the plan and `again`, the same
// report, beside it, twice each: memory grows with the number of hunks, not
// with the lines.
void writeDiff(ByteSource& report, ByteSource& again, const ReportPlan& plan, const DiffLabels& labels, ByteSink& out);

}  // namespace narrowtab
