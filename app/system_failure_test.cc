// Whole runs of the real executable with a failure of the real file system:
// strace makes the chosen system call fail with the chosen error, so that
// what the POSIX layer does with the answer is seen from outside, the exit
// code and the failure line included.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "testing/report_text.h"
#include "testing/run_process.h"

namespace narrowtab {
namespace {

using testing::crlfLines;
using testing::listDir;
using testing::readFile;
using testing::runProcess;
using testing::TempDir;
using testing::writeFile;

const std::string Report = crlfLines({"T", "┌──┬──┐", "│a │b │", "├──┼──┤", "└──┴──┘"});
const std::string Result = crlfLines({"T", "┌─┬─┐", "│a│b│", "├─┼─┤", "└─┴─┘"});
constexpr char Strace[] = "/usr/bin/strace";

// strace traces the calls `trace` on the file `file` of the run's directory
// and makes them fail as `injections` say. The path is given whole: strace
// matches a file made during the run by the path the system gives it.
struct Case {
  const char* name;
  std::string file;
  std::string trace;
  std::vector<std::string> injections;
  int exitCode;
  std::string line;
  enum Holds { Original, Emptied, Rewritten } report;  // what the report holds after the run
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A report small enough for one write to each file: the work file's write
// and sync come first, then the report's (one kernel copy, or, where that
// copy is refused, one write), then the report's close (the fourth close of
// a descriptor on it) and the work file's erase.
const Case Cases[] = {
    {"WorkFileWriteOverQuota",
     "report11.txt",
     "write",
     {"write:error=EDQUOT:when=1"},
     101,
     "Runtime error 101 at 0001:0043.\r\n",
     Case::Original},
    {"ReportWriteOnAFullDisk",
     "in.txt",
     "write,copy_file_range",
     {"copy_file_range:error=ENOSYS", "write:error=ENOSPC:when=1"},
     101,
     "Runtime error 101 at 0001:00A3.\r\n",
     Case::Emptied},
    {"ReportCopyOnAFullDisk",
     "in.txt",
     "copy_file_range",
     {"copy_file_range:error=ENOSPC"},
     101,
     "Runtime error 101 at 0001:00D7.\r\n",
     Case::Emptied},
    {"ReportCopyOverQuota",
     "in.txt",
     "copy_file_range",
     {"copy_file_range:error=EDQUOT"},
     101,
     "Runtime error 101 at 0001:00D7.\r\n",
     Case::Emptied},
    {"ReportCopyFails",
     "in.txt",
     "copy_file_range",
     {"copy_file_range:error=EIO"},
     5,
     "Runtime error 005 at 0001:00D7.\r\n",
     Case::Emptied},
    {"WorkFileSyncFails",
     "report11.txt",
     "fsync",
     {"fsync:error=EIO:when=1"},
     5,
     "Runtime error 005 at 0001:0044.\r\n",
     Case::Original},
    {"ReportSyncFails",
     "in.txt",
     "fsync",
     {"fsync:error=EIO:when=1"},
     5,
     "Runtime error 005 at 0001:00A4.\r\n",
     Case::Rewritten},
    {"ReportCloseFails",
     "in.txt",
     "close",
     {"close:error=EIO:when=4"},
     5,
     "Runtime error 005 at 0001:00B5.\r\n",
     Case::Rewritten},
};

class SystemFailure : public ::testing::TestWithParam<Case> {};

TEST_P(SystemFailure, EndsTheRunWithItsLine) {
  if (access(Strace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  const Case& c = GetParam();
  TempDir dir;
  writeFile(dir.path() / "in.txt", Report);
  std::vector<std::string> args = {
      "-qq", "-o", "/dev/null", "-P", (dir.path() / c.file).string(), "-e", "trace=" + c.trace};
  for (const std::string& injection : c.injections) args.insert(args.end(), {"-e", "inject=" + injection});
  args.insert(args.end(), {NARROWTAB_EXE, "in.txt"});
  const auto r = runProcess(Strace, args, dir.path());
  if (r.exitCode == 1 && r.out.empty()) GTEST_SKIP() << "strace cannot trace here: " << r.err;
  EXPECT_EQ(r.exitCode, c.exitCode);
  EXPECT_EQ(r.out, c.line);
  const std::string report = readFile(dir.path() / "in.txt");
  EXPECT_EQ(report, c.report == Case::Original ? Report : c.report == Case::Rewritten ? Result : "");
  const std::vector<std::string> left = listDir(dir.path());
  if (c.report == Case::Original) {
    // Until the work file holds the whole synced result, a failure erases it.
    EXPECT_EQ(left, std::vector<std::string>{"in.txt"});
  } else {
    // From the copy back on, the work file holds the complete result.
    EXPECT_EQ(left, (std::vector<std::string>{"in.txt", "report11.txt"}));
    EXPECT_EQ(readFile(dir.path() / "report11.txt"), Result);
  }
}

INSTANTIATE_TEST_SUITE_P(Calls, SystemFailure, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// What a kernel, a file system or a pair of files without the kernel copy
// answers to it: the report is copied back line by line instead.
class RefusedKernelCopy : public ::testing::TestWithParam<const char*> {};

TEST_P(RefusedKernelCopy, CopiesTheLinesInstead) {
  if (access(Strace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  TempDir dir;
  writeFile(dir.path() / "in.txt", Report);
  const std::string inject = std::string("inject=copy_file_range:error=") + GetParam();
  const auto r = runProcess(
      Strace, {"-qq", "-o", "/dev/null", "-e", "trace=copy_file_range", "-e", inject, NARROWTAB_EXE, "in.txt"},
      dir.path());
  if (r.exitCode == 1 && r.out.empty()) GTEST_SKIP() << "strace cannot trace here: " << r.err;
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(readFile(dir.path() / "in.txt"), Result);
  EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"in.txt"});
}

INSTANTIATE_TEST_SUITE_P(Errors, RefusedKernelCopy, ::testing::Values("EXDEV", "ENOSYS", "EOPNOTSUPP", "EINVAL"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace narrowtab
