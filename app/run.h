#pragma once

#include <cstdint>

#include "app/run_state.h"

namespace narrowtab {

enum class RunOutcome {
  Rewritten,    // the report holds the result; the work file is gone
  NoTable,      // the report is untouched; no work file was made
  LineTooLong,  // the report is untouched: a line of it is longer than MaxLineLen
  ZeroByte,     // the report is untouched: a line of it holds bytes after a zero
};

struct RunResult {
  RunOutcome outcome = RunOutcome::NoTable;
  uint64_t lineNo = 0;  // for LineTooLong and ZeroByte: the line, from 1
};

// The fixed name of the work file, in the current directory.
inline constexpr char WorkFileName[] = "report11.txt";

// Rewrites the report named `fileName` in place: locates and analyses its
// table, writes the result to the work file, which is created new and never
// replaces anything, copies it back over the report and erases it.
//
// The work file is on the disk before the report is emptied, and the report
// before the work file is erased, so a complete copy of the original or of the
// result is always on the disk. The first failed file operation throws
// RunError. Until the work file holds the complete, synced result, a failure
// or a line that the line layer would cut erases the work file, so that only
// the untouched report remains; from the copy back on, the work file stays.
RunResult runNarrowtab(RunState& run, const char* fileName);

}  // namespace narrowtab
