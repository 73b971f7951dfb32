#pragma once

#include "io/line_buffer.h"
#include "io/text_file.h"
#include "table/table.h"

namespace narrowtab {

// Finds the top border line, the column of its ┐ and the header count, and
// rewinds `source`. Returns false for "no table": then `source` is left
// where the search stopped and the geometry means nothing.
//
// Line 1 and every following line of line 1's length are examined at column 0
// only. The first line of another length is scanned from column 0 upward, on
// past its end into the bytes earlier lines left, for the lowest ┌. If that
// scan meets the end of LineBuf, the search goes on with each following line,
// examined at its own positions only. The end of the file is tested after
// every position that does not hold ┌, and a ┌ on the last line is no table.
bool locateTable(TextFile& source, LineBuf& lb, TableGeometry& g);

}  // namespace narrowtab
