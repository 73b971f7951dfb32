#pragma once

#include <cstdint>
#include <vector>

#include "layout/analyze_report.h"
#include "layout/check_plan.h"
#include "layout/page_plans.h"
#include "layout/plan_round.h"
#include "layout/report_plan.h"
#include "layout/table_plan.h"
#include "streams/byte_stream.h"
#include "text/encoding.h"

namespace narrowtab {

// A round's plans as the analysis makes them, before any check: the goal
// where it changes something, else the floor; `marked` the tables to check.
// Its widths after and `settled` are left empty.
Round draftRound(ByteSource& report, Encoding encoding, const Narrowing& narrowing, std::vector<uint8_t>& marked,
                 const KnownTables* tables);

// With a width: the first try at it of a drafted round's tables, every
// table wider than it narrowed by its goal taken to its first rung
// (firstRung), `tried` marked, `atGoal` where that rung is the goal itself;
// a table within the width as it is.
PagePlans firstFitTrial(const Round& r, uint32_t width, std::vector<uint8_t>& tried, std::vector<uint8_t>& atGoal);

// Whether a table's first try, checked (`c`), stands as the round's result
// for it: it checks out and comes to the width itself, or it is the goal
// (`atGoal`), wider than the width and no wider than the floor.
inline bool firstFitHolds(const TableCheck& c, bool atGoal, uint32_t width, uint32_t floorWidth) {
  return !c.failed && (c.widthAfter == width || (atGoal && c.widthAfter > width && c.widthAfter <= floorWidth));
}

// One round: the goal where it checks out and is no wider than the floor,
// else the floor where it checks out, else the table as it is.
// With a width, each table's first try at it stands where it holds
// (firstFitHolds); the others are brought to it by their ladders
// (fitRound).
Round planRound(ByteSource& report, Encoding encoding, const Narrowing& narrowing, const KnownTables* tables);

// Every round of a report, the report read as it is: each round narrows the
// result of the one before, until a round would change nothing. Pages of a
// table that cannot be narrowed as one are planned as tables of their own.
ReportPlan planRounds(ByteSource& report, Encoding encoding, const Narrowing& narrowing);

}  // namespace narrowtab
