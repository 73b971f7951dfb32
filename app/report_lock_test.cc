// Both invocations take one advisory lock on the report: a run started while
// another process holds it waits, and touches nothing until it is released.
// The tests hold the lock themselves and see the run wait in the system's
// list of locks, so no timing decides them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/report_text.h"
#include "testing/run_process.h"

namespace narrowtab {
namespace {

using testing::crlfLines;
using testing::listDir;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

const std::string Report = crlfLines({"T", "┌──┬──┐", "│a │b │", "├──┼──┤", "└──┴──┘"});
const std::string Result = crlfLines({"T", "┌─┬─┐", "│a│b│", "├─┼─┤", "└─┴─┘"});

// True once the process waits for a flock: /proc/locks lists a waiter as
// "N: -> FLOCK ADVISORY WRITE PID ...".
bool waitsForALock(int pid) {
  for (int tries = 0; tries < 2000; ++tries) {
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
      std::istringstream words(line);
      std::vector<std::string> w;
      for (std::string x; words >> x;) w.push_back(x);
      if (w.size() > 5 && w[1] == "->" && w[2] == "FLOCK" && w[5] == std::to_string(pid)) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

struct Case {
  const char* name;
  std::vector<std::string> args;
};

TEST(ReportLock, ARunWaitsForTheLockAndThenNarrows) {
  const std::vector<Case> cases = {{"original", {"r.txt"}}, {"modern", {"-e", "cp866", "r.txt"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeFile(dir.path() / "r.txt", Report);
    const int fd = ::open((dir.path() / "r.txt").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    testing::ChildProcess run(NARROWTAB_EXE, c.args, dir.path());
    ASSERT_TRUE(waitsForALock(run.pid()));
    // Waiting, it has read nothing and made no work file.
    EXPECT_FALSE(run.ended());
    EXPECT_EQ(readFile(dir.path() / "r.txt"), Report);
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"r.txt"});
    ::close(fd);
    const testing::ProcessResult r = run.wait();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(dir.path() / "r.txt"), Result);
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"r.txt"});
  }
}

}  // namespace
}  // namespace narrowtab
