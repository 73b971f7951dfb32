#pragma once

#include "io/line_buffer.h"
#include "io/text_file.h"
#include "platform/file_system.h"
#include "rewrite/compact_line.h"
#include "table/table.h"

namespace narrowtab {

// Everything a run works on, fixed in size and alive for the whole run: the
// two files, the two line buffers, the cell grid, the table's geometry and
// the columns that compaction keeps.
// The run owns it and hands it to each pass; it starts out all zeros.
struct RunState {
  explicit RunState(FileSystem& fs) : fs(fs), source(fs), work(fs) {}

  FileSystem& fs;
  TextFile source;
  TextFile work;
  LineBuf lineBuf{};
  LineBuf outBuf{};
  CellGrid grid;
  TableGeometry geometry;
  KeptColumns keptColumns;
};

}  // namespace narrowtab
