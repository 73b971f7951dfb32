#pragma once

#include "io/line_buffer.h"
#include "io/text_file.h"
#include "rewrite/compact_line.h"
#include "table/table.h"

namespace narrowtab {

// A line that writing would cut, and why: the output pass writes no line
// of the report that loses bytes.
enum class LineLoss : uint8_t {
  None,
  TooLong,   // more than MaxLineLen bytes in front of its line end
  ZeroByte,  // a zero byte with other bytes after it
};

struct OutputStop {
  LineLoss loss = LineLoss::None;
  uint64_t lineNo = 0;  // the line's number in the report, from 1
};

// Reads `source` from its current line to its end and writes one line to
// `work` for each line read: the lines of the table region compacted by the
// grid row chosen for each, every other line re-centred. The top border line
// and lines beginning with └, ├ or ┌ do not move the compaction to the next
// grid row. `lb` and `out` are the run's two line buffers; `kept` is filled
// from the grid first. Stops at the first line that would lose bytes, with
// the lines before it written, and tells which; a long line that also
// holds a zero byte is TooLong.
OutputStop writeWorkFile(TextFile& source, TextFile& work, const CellGrid& grid, const TableGeometry& g, LineBuf& lb,
                         LineBuf& out, KeptColumns& kept);

}  // namespace narrowtab
