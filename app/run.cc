#include "app/run.h"

#include "io/sites.h"
#include "rewrite/compact_line.h"
#include "rewrite/output_pass.h"
#include "table/cell_grid.h"
#include "table/cut_chains.h"
#include "table/locate_table.h"
#include "table/verify_body.h"

namespace narrowtab {

RunOutcome runNarrowtab(RunState& run, const char* fileName) {
  TextFile& src = run.source;
  TextFile& work = run.work;

  src.setFileName(fileName);
  src.openForReading(sites::kOpenSource);
  if (!locateTable(run)) return RunOutcome::NoTable;

  buildCellGrid(run);
  traceCutChains(run.grid, run.geometry);
  verifyTableBody(run);
  run.geometry.cutCount = countCutChains(run.grid, run.geometry);

  work.setFileName(kWorkFileName);
  src.openForReading(sites::kRewindSource);
  work.openForWriting(sites::kCreateWork, CreateMode::Exclusive);
  writeWorkFile(run);

  work.syncFile(sites::kSyncWork);
  work.openForReading(sites::kReopenWork);
  src.openForWriting(sites::kEmptySource, CreateMode::Truncate);
  while (!work.atEnd(sites::kCopyAtEnd)) {
    work.readLine(run.lineBuf, sites::kCopyRead);
    src.writeLine(run.lineBuf, sites::kCopyWrite);
  }
  src.syncFile(sites::kSyncSource);
  src.closeFile(sites::kCloseSource);
  // Still open for reading; the handle goes when the run ends.
  work.eraseFile(sites::kEraseWork);
  return RunOutcome::Rewritten;
}

}  // namespace narrowtab
