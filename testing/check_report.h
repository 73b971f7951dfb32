#pragma once

// The independent checker of a whole result, for tests and the fuzzer: the
// properties the modern invocation promises, derived from the text before
// and after alone.

#include <cstdint>
#include <string_view>

#include "layout/property_checker.h"
#include "text/encoding.h"

namespace narrowtab {

// Properties 1 to 5 of a whole result against the report it came from, both
// in memory: the same lines and line ends, the same tail, and every table and
// outside line checked as above; with a width (not 0), property 3 as
// TableChecker::finish has it; with a padding, that many blanks kept beside
// each divider where the text had them (fillerRuns). For tests and the fuzzer.
Violation checkReport(std::string_view before, std::string_view after, Encoding encoding, uint32_t width = 0,
                      uint8_t padding = 0);

}  // namespace narrowtab
