#include "rewrite/output_pass.h"

#include "io/sites.h"
#include "rewrite/compact_line.h"
#include "rewrite/recentre_line.h"
#include "table/box_chars.h"

namespace narrowtab {

void writeWorkFile(RunState& run) {
  const TableGeometry& g = run.geometry;
  const uint64_t topBorderLine = g.leadLines + 1;
  const uint64_t lastTableLine = g.leadLines + g.tableLines;
  collectKeptColumns(run.grid, g, run.keptColumns);
  uint64_t lineNo = 0;
  uint16_t gridRow = 1;
  while (!run.source.atEnd(sites::kOutputAtEnd)) {
    run.source.readLine(run.lineBuf, sites::kOutputRead);
    ++lineNo;
    if (lineNo >= topBorderLine && lineNo <= lastTableLine) {
      compactTableLine(run.lineBuf, run.keptColumns, gridRow, run.outBuf);
      const uint8_t first = run.lineBuf[0];
      const bool advances = lineNo != topBorderLine && !isRowlessMark(first) && first != kTopLeft;
      if (advances && gridRow < g.gridRows) ++gridRow;
    } else {
      recentreLine(run.lineBuf, g.rightCol, g.cutCount, run.outBuf);
    }
    run.work.writeLine(run.outBuf, sites::kOutputWrite);
  }
}

}  // namespace narrowtab
