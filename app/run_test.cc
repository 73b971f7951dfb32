#include "app/run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

#include "testing/report_text.h"
#include "testing/run_fixture.h"

namespace narrowtab {
namespace {

using testing::crlfLines;
using testing::RunFixture;

const std::string Report = crlfLines({"Title", "┌────┬────┐", "│ A  │ BB │", "├────┼────┤", "│ 12 │ 3  │",
                                      "│12  │  45│", "│ 7  │ 8  │", "└────┴────┘", "", "Total"});
const std::string Result = crlfLines(
    {"Title", "┌──┬───┐", "│A │ BB│", "├──┼───┤", "│12│ 3 │", "│12│ 45│", "│ 7│8  │", "└──┴───┘", "", "Total"});

TEST(RunNarrowtab, RewritesInPlaceAndErasesTheWorkFile) {
  RunFixture f(Report);
  EXPECT_EQ(runNarrowtab(*f.run, "in.txt").outcome, RunOutcome::Rewritten);
  EXPECT_EQ(f.fs.get("in.txt"), Result);
  EXPECT_EQ(f.fs.names(), std::vector<std::string>{"in.txt"});
  // Both files reached the disk: the work file before the report was
  // emptied, the report before the work file went.
  EXPECT_EQ(f.fs.calls(MemoryFileSystem::Op::Sync), 2);
}

TEST(RunNarrowtab, NoTableLeavesEverythingAlone) {
  RunFixture f(crlfLines({"no", "table", "here"}));
  EXPECT_EQ(runNarrowtab(*f.run, "in.txt").outcome, RunOutcome::NoTable);
  EXPECT_EQ(f.fs.get("in.txt"), crlfLines({"no", "table", "here"}));
  EXPECT_EQ(f.fs.names(), std::vector<std::string>{"in.txt"});
  EXPECT_EQ(f.fs.calls(MemoryFileSystem::Op::Create), 0);
}

// Anything already named like the work file stops the run before it is
// touched, the report itself included.
TEST(RunNarrowtab, ExistingWorkFileIsNeverReplaced) {
  RunFixture f(Report);
  f.fs.put(WorkFileName, "a user's file");
  try {
    runNarrowtab(*f.run, "in.txt");
    FAIL() << "no failure";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code(), EEXIST);
  }
  EXPECT_EQ(f.fs.get(WorkFileName), "a user's file");
  EXPECT_EQ(f.fs.get("in.txt"), Report);

  RunFixture self(Report);
  self.fs.put(WorkFileName, Report);
  EXPECT_THROW(runNarrowtab(*self.run, WorkFileName), RunError);
  EXPECT_EQ(self.fs.get(WorkFileName), Report);
}

// A failure while the work file is written erases it; when that erase fails
// too, the first failure is the one that ends the run.
TEST(RunNarrowtab, FirstFailureIsReportedWhenTheEraseFailsToo) {
  RunFixture f(Report);
  f.fs.failOn(MemoryFileSystem::Op::Write, 1, EIO);
  f.fs.failOn(MemoryFileSystem::Op::Remove, 1, EACCES);
  try {
    runNarrowtab(*f.run, "in.txt");
    FAIL() << "no failure";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code(), EIO);
    EXPECT_EQ(e.unit(), 0x0001);
    EXPECT_EQ(e.offset(), 0x0043);
  }
  EXPECT_EQ(f.fs.get("in.txt"), Report);
  EXPECT_EQ(f.fs.calls(MemoryFileSystem::Op::Remove), 1);
}

// Many runs in one process: a run leaves nothing behind for the next. A
// first run over a wider report with long lines fills its buffers and grid
// with other bytes; the second run's result is that of a run on its own.
TEST(RunNarrowtab, RunsAreIndependent) {
  std::string wide = crlfLines(
      {"Wide report with a long title line to fill the buffers", "┌────────────────────┬──────────────────────────┐",
       "│ A                  │ B                        │", "├────────────────────┼──────────────────────────┤"});
  for (int i = 0; i < 30; ++i) wide += crlfLines({"│xxxxxxxxxxxxxxxxxxxx│yyyyyyyyyyyyyyyyyyyyyyyyyy│"});
  wide += crlfLines({"└────────────────────┴──────────────────────────┘"});
  RunFixture first(wide);
  EXPECT_EQ(runNarrowtab(*first.run, "in.txt").outcome, RunOutcome::Rewritten);
  RunFixture second(Report);
  EXPECT_EQ(runNarrowtab(*second.run, "in.txt").outcome, RunOutcome::Rewritten);
  EXPECT_EQ(second.fs.get("in.txt"), Result);
}

}  // namespace
}  // namespace narrowtab

namespace narrowtab {
namespace {

// The copy back by the system and the copy back line by line leave the same
// bytes in the report, whatever line ends, padding and lengths the report
// came with.
TEST(RunNarrowtab, KernelCopyAndLineLoopGiveTheSameBytes) {
  const std::string longLine(MaxLineLen, 'x');
  const std::string zeroPadded = std::string("padded") + std::string(3, '\0');
  const struct {
    const char* name;
    std::string report;
  } Reports[] = {
      {"crlf", Report},
      {"lf only notes and a lone cr", Report + "note one\nnote two\n\rlast\r\nafter the cr\r" + crlfLines({"", "end"})},
      {"ctrl-z tail", Report + "tail\r\n\x1a" + "dropped\r\n"},
      {"zero padding and a full-length line", Report + zeroPadded + "\r\n" + longLine + "\r\n"},
      {"several pieces", testing::accountsReport(3000)},
  };
  for (const auto& r : Reports) {
    SCOPED_TRACE(r.name);
    std::optional<std::string> results[2];
    for (bool kernel : {false, true}) {
      RunFixture f(r.report);
      f.fs.kernelCopy = kernel;
      f.fs.readChunk = 4096;
      f.fs.keepLog = true;
      ASSERT_EQ(runNarrowtab(*f.run, "in.txt").outcome, RunOutcome::Rewritten);
      // Each way really is taken: the report is written, or copied into.
      int writes = 0;
      for (const auto& call : f.fs.log()) writes += call.op == MemoryFileSystem::Op::Write && call.name == "in.txt";
      EXPECT_EQ(writes == 0, kernel);
      results[kernel] = f.fs.get("in.txt");
    }
    ASSERT_TRUE(results[0]);
    EXPECT_NE(*results[0], r.report);
    EXPECT_EQ(results[0], results[1]);
  }
}

}  // namespace
}  // namespace narrowtab
