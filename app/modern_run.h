#pragma once

#include <optional>
#include <string>

#include "app/modern_options.h"
#include "io/run_error.h"
#include "platform/file_system.h"

namespace narrowtab {

// Exit codes of the modern invocation.
inline constexpr int ExitFailure = 1;
inline constexpr int ExitUsage = 2;

// How a modern run of one report ended: `error` is the first failure, and
// `resultIn` names the file that holds the complete result after it (empty
// when the report, or the output file, is as it was).
struct ModernOutcome {
  std::string report;
  std::optional<RunError> error;
  std::string resultIn;
};

// Narrows every table of the report of `command` (which must be a Rewrite
// with one report): in place, or to the output file, or to standard output.
// In place, a report whose result is the report itself is left untouched;
// -o naming the report itself, by any path, is the in-place rewrite.
ModernOutcome runModern(FileSystem& fs, const ModernCommand& command);

// "narrowtab: NAME: " and the reason: the system's message for the error
// (`errorText`), then what holds the result.
std::string modernFailureMessage(const ModernOutcome& outcome, const std::string& errorText);

}  // namespace narrowtab
