#pragma once

#include <array>
#include <cstddef>

#include "io/run_error.h"

namespace narrowtab {

// "Runtime error NNN at XXXX:YYYY." and CR LF: the error number in at least
// three decimal digits, the site in upper-case hexadecimal.
struct FailureLine {
  std::array<char, 48> text{};
  size_t length = 0;
};

FailureLine formatFailureLine(const RunError& error);

}  // namespace narrowtab
