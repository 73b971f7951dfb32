#pragma once

#include <cstdint>
#include <vector>

#include "layout/analyze_report.h"
#include "layout/plan_round.h"
#include "layout/table_plan.h"
#include "streams/byte_stream.h"
#include "text/encoding.h"

namespace narrowtab {

// A round's plans as the analysis makes them, before any check: the goal
// where it changes something, else the floor; `marked` the tables to check.
Round draftRound(ByteSource& report, Encoding encoding, const Narrowing& narrowing, std::vector<uint8_t>& marked,
                 const KnownTables* tables);

// One round: the goal where it checks out and is no wider than the floor,
// else the floor where it checks out, else the table as it is.
// With a width, the round is then brought to it (fitRound).
Round planRound(ByteSource& report, Encoding encoding, const Narrowing& narrowing, const KnownTables* tables);

// Every round of a report, the report read as it is: each round narrows the
// result of the one before, until a round would change nothing. Pages of a
// table that cannot be narrowed as one are planned as tables of their own.
ReportPlan planRounds(ByteSource& report, Encoding encoding, const Narrowing& narrowing);

}  // namespace narrowtab
