#pragma once

#include "app/run_state.h"

namespace narrowtab {

enum class RunOutcome {
  Rewritten,  // the report holds the result; the work file is gone
  NoTable,    // the report is untouched; no work file was made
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
// RunError and leaves everything as it stands.
RunOutcome runNarrowtab(RunState& run, const char* fileName);

}  // namespace narrowtab
