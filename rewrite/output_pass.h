#pragma once

#include "app/run_state.h"

namespace narrowtab {

// Reads SourceFile from its first line to its end and writes one WorkFile
// line for each line read: the lines of the table region compacted by the
// grid row chosen for each, every other line re-centred. The top border line
// and lines beginning with └, ├ or ┌ do not move the compaction to the next
// grid row.
void writeWorkFile(RunState& run);

}  // namespace narrowtab
