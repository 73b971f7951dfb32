#include "app/run.h"

#include "app/report_lock.h"
#include "io/sites.h"
#include "rewrite/compact_line.h"
#include "rewrite/output_pass.h"
#include "table/cell_grid.h"
#include "table/cut_chains.h"
#include "table/locate_table.h"
#include "table/verify_body.h"

namespace narrowtab {
RunResult runNarrowtab(RunState& run, const char* fileName) {
  TextFile& src = run.source;
  TextFile& work = run.work;
  // Held from the first read to the end of the copy back. Where it cannot
  // be taken (no such file, one that cannot be opened) the run goes on
  // without it and fails at its open as it always has: no message changes.
  const ReportLock lock(run.fs, fileName);

  src.setFileName(fileName);
  src.openForReading(sites::OpenSource);
  if (!locateTable(src, run.lineBuf, run.geometry)) return {RunOutcome::NoTable};

  buildCellGrid(src, run.lineBuf, run.geometry, run.grid);
  traceCutChains(run.grid, run.geometry);
  verifyTableBody(src, run.lineBuf, run.geometry, run.grid);
  run.geometry.cutCount = countCutChains(run.grid, run.geometry);

  work.setFileName(WorkFileName);
  src.openForReading(sites::RewindSource);
  work.openForWriting(sites::CreateWork, CreateMode::Exclusive);
  // Created exclusively, so the work file is this run's own to erase.
  OutputStop stop;
  try {
    stop = writeWorkFile(src, work, run.grid, run.geometry, run.lineBuf, run.outBuf, run.keptColumns);
    if (stop.loss == LineLoss::None) work.syncFile(sites::SyncWork);
  } catch (const RunError&) {
    work.discardFile();
    throw;
  }
  if (stop.loss != LineLoss::None) {
    work.discardFile();
    return {stop.loss == LineLoss::TooLong ? RunOutcome::LineTooLong : RunOutcome::ZeroByte, stop.lineNo};
  }

  const uint64_t workSize = work.bytesWritten();
  work.openForReading(sites::ReopenWork);
  src.openForWriting(sites::EmptySource, CreateMode::Truncate);
  // The copy back: done by the system where it can, line by line otherwise.
  // Both give the same bytes: the work file is exactly the output lines,
  // each ending in CR LF, with no CR, Ctrl-Z or zero byte inside a line and
  // none longer than MaxLineLen, so the line loop writes back every byte it
  // reads, unchanged.
  if (!src.copyFrom(work, workSize, sites::CopyKernel)) {
    while (!work.atEnd(sites::CopyAtEnd)) {
      work.readLine(run.lineBuf, sites::CopyRead);
      src.writeLine(run.lineBuf, sites::CopyWrite);
    }
  }
  src.syncFile(sites::SyncSource);
  src.closeFile(sites::CloseSource);
  // Still open for reading; the handle goes when the run ends.
  work.eraseFile(sites::EraseWork);
  return {RunOutcome::Rewritten};
}

}  // namespace narrowtab
