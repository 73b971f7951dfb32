#include "app/run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "testing/report_text.h"

namespace narrowtab {
namespace {

using testing::crlfLines;
using testing::Fixture;

const std::string kReport = crlfLines({"Title", "┌────┬────┐", "│ A  │ BB │", "├────┼────┤", "│ 12 │ 3  │", "│12  │  45│",
                                        "│ 7  │ 8  │", "└────┴────┘", "", "Total"});
const std::string kResult = crlfLines({"Title", "┌──┬───┐", "│A │ BB│", "├──┼───┤", "│12│ 3 │", "│12│ 45│", "│ 7│8  │",
                                        "└──┴───┘", "", "Total"});

TEST(RunNarrowtab, RewritesInPlaceAndErasesTheWorkFile) {
  Fixture f(kReport);
  EXPECT_EQ(runNarrowtab(*f.run, "in.txt"), RunOutcome::Rewritten);
  EXPECT_EQ(f.fs.get("in.txt"), kResult);
  EXPECT_EQ(f.fs.names(), std::vector<std::string>{"in.txt"});
  // Both files reached the disk: the work file before the report was
  // emptied, the report before the work file went.
  EXPECT_EQ(f.fs.calls(MemoryFileSystem::Op::Sync), 2);
}

TEST(RunNarrowtab, NoTableLeavesEverythingAlone) {
  Fixture f(crlfLines({"no", "table", "here"}));
  EXPECT_EQ(runNarrowtab(*f.run, "in.txt"), RunOutcome::NoTable);
  EXPECT_EQ(f.fs.get("in.txt"), crlfLines({"no", "table", "here"}));
  EXPECT_EQ(f.fs.names(), std::vector<std::string>{"in.txt"});
  EXPECT_EQ(f.fs.calls(MemoryFileSystem::Op::Create), 0);
}

// Anything already named like the work file stops the run before it is
// touched, the report itself included.
TEST(RunNarrowtab, ExistingWorkFileIsNeverReplaced) {
  Fixture f(kReport);
  f.fs.put(kWorkFileName, "a user's file");
  try {
    runNarrowtab(*f.run, "in.txt");
    FAIL() << "no failure";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code(), EEXIST);
  }
  EXPECT_EQ(f.fs.get(kWorkFileName), "a user's file");
  EXPECT_EQ(f.fs.get("in.txt"), kReport);

  Fixture self(kReport);
  self.fs.put(kWorkFileName, kReport);
  EXPECT_THROW(runNarrowtab(*self.run, kWorkFileName), RunError);
  EXPECT_EQ(self.fs.get(kWorkFileName), kReport);
}

// Many runs in one process: every run starts from its own zeroed state.
TEST(RunNarrowtab, RunsAreIndependent) {
  for (int i = 0; i < 3; ++i) {
    Fixture f(kReport);
    EXPECT_EQ(runNarrowtab(*f.run, "in.txt"), RunOutcome::Rewritten);
    EXPECT_EQ(f.fs.get("in.txt"), kResult);
  }
}

}  // namespace
}  // namespace narrowtab
