/*
 * Renders a run error as text in a fixed buffer, together with its length.
 */
#include "app/failure_line.h"

#include <cstdio>

namespace narrowtab {

FailureLine formatFailureLine(const RunError& error) {
  FailureLine line;
  const int n = std::snprintf(line.text.data(), line.text.size(), "Runtime error %03d at %04X:%04X.\r\n", error.code(),
                              error.unit(), error.offset());
  // A negative count, snprintf's failure, becomes an empty line.
  line.length = n > 0 ? static_cast<size_t>(n) : 0;
  return line;
}

}  // namespace narrowtab
