/*
 * Streams the report line by line, compacting the lines inside the table's range and re-centring
 * the others, with one row index carried across the table.
 */
#include "rewrite/output_pass.h"

#include "io/sites.h"
#include "rewrite/compact_line.h"
#include "rewrite/recentre_line.h"
#include "table/box_chars.h"

namespace narrowtab {

OutputStop writeWorkFile(TextFile& source, TextFile& work, const CellGrid& grid, const TableGeometry& g, LineBuf& lb,
                         LineBuf& out, KeptColumns& kept) {
  const uint64_t topBorderLine = g.leadLines + 1;
  const uint64_t lastTableLine = g.leadLines + g.tableLines;
  collectKeptColumns(grid, g, kept);
  uint64_t lineNo = 0;
  uint16_t gridRow = 1;
  while (!source.atEnd(sites::OutputAtEnd)) {
    const size_t stored = source.readLine(lb, sites::OutputRead);
    ++lineNo;
    if (source.lastLineCut()) return {LineLoss::TooLong, lineNo};
    const size_t length = storedLineLength(lb, stored);
    if (holdsBytesAfterLength(lb, length, stored)) return {LineLoss::ZeroByte, lineNo};
    size_t outLen = 0;
    if (lineNo >= topBorderLine && lineNo <= lastTableLine) {
      outLen = compactTableLine(lb, length, kept, gridRow, out);
      const uint8_t first = lb[0];
      // Only column 0 is looked at, so an indented ├ line starts with a space and does advance.
      const bool advances = lineNo != topBorderLine && !isRowlessMark(first) && first != TopLeft;
      // The step follows the compaction, so it counts from the next line; lines beyond the last
      // grid row reuse that row.
      if (advances && gridRow < g.gridRows) ++gridRow;
    } else {
      outLen = recentreLine(lb, g.rightCol, g.cutCount, out);
    }
    work.writeLine(out, outLen, sites::OutputWrite);
  }
  return {};
}

}  // namespace narrowtab
