#pragma once

#include <cstdint>

#include "layout/plan_round.h"
#include "streams/byte_stream.h"
#include "text/encoding.h"

namespace narrowtab {

// Brings the round to the width: a table already within it stays as it is;
// one that its round's result takes within it takes the lowest rung of its
// ladder that checks out and fits. Where the goal's lower rungs fail their
// check, so that only its top rung (narrower than the width) is left, the
// floor's ladder is tried too, when the floor reaches the width: a floor
// loses the same columns on every line, so its rungs rarely fail.
// Tables `fixed` (when given) keep their plans.
void fitRound(ByteSource& report, Encoding encoding, const Narrowing& narrowing, Round& r,
              const std::vector<uint8_t>* fixed = nullptr);

// The plan of a table wider than `width` at the lowest rung of its goal's
// ladder that could bring it within the width (a rung gives up a column of
// each line at most), or the goal itself where none below it could: the
// rung a search of its ladder tries first.
TablePlan firstRung(const TableOptions& o, const TablePlan& goal, uint32_t widthBefore, uint32_t width);

}  // namespace narrowtab
