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
void fitRound(ByteSource& report, Encoding encoding, const Narrowing& narrowing, Round& r);

}  // namespace narrowtab
