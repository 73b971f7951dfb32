#pragma once

#include "io/line_buffer.h"
#include "io/text_file.h"
#include "rewrite/compact_line.h"
#include "table/table.h"

namespace narrowtab {

// Reads `source` from its current line to its end and writes one line to
// `work` for each line read: the lines of the table region compacted by the
// grid row chosen for each, every other line re-centred. The top border line
// and lines beginning with └, ├ or ┌ do not move the compaction to the next
// grid row. `lb` and `out` are the run's two line buffers; `kept` is filled
// from the grid first.
void writeWorkFile(TextFile& source, TextFile& work, const CellGrid& grid, const TableGeometry& g, LineBuf& lb,
                   LineBuf& out, KeptColumns& kept);

}  // namespace narrowtab
