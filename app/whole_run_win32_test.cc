// Whole runs of narrowtab.exe that only Windows has: its command line, its
// error numbers and its wide file names.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "testing/report_text.h"
#include "testing/run_process.h"

namespace narrowtab {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::runProcess;
using testing::TempDir;
using testing::writeFile;

const std::string Table = testing::crlfLines({"T", "┌──┬──┐", "│a │b │", "├──┼──┤", "└──┴──┘"});
const std::string Narrowed = testing::crlfLines({"T", "┌─┬─┐", "│a│b│", "├─┼─┤", "└─┴─┘"});

// The raw command line is split at every character up to 0x20, the quotes
// staying part of the name, and only the first argument counts.
TEST(WholeRunWindows, CommandLineSplit) {
  struct Case {
    std::string args;
    bool rewritten;
  };
  const Case cases[] = {
      {"r.txt", true},
      {"\x01r.txt\x1F"
       "other.txt",
       true},
      {" \t r.txt  other.txt", true},
      {"other.txt r.txt", false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    writeFile(dir.path() / "r.txt", Table);
    const auto r = runProcess(NARROWTAB_EXE, {c.args}, dir.path());
    EXPECT_EQ(r.exitCode, c.rewritten ? 0 : 2) << c.args;
    EXPECT_EQ(readFile(dir.path() / "r.txt"), c.rewritten ? Narrowed : Table) << c.args;
  }
}

TEST(WholeRunWindows, QuotesAreOrdinaryCharacters) {
  TempDir dir;
  writeFile(dir.path() / "my report.txt", Table);
  const auto r = runProcess(NARROWTAB_EXE, {"\"my report.txt\""}, dir.path());
  EXPECT_NE(r.exitCode, 0);
  EXPECT_EQ(r.out.rfind("Runtime error ", 0), 0u) << r.out;
  EXPECT_EQ(readFile(dir.path() / "my report.txt"), Table);
  EXPECT_FALSE(fs::exists(dir.path() / "report11.txt"));
}

TEST(WholeRunWindows, WideFileName) {
  TempDir dir;
  const fs::path report = dir.path() / fs::path(u8"отчёт.txt");
  writeFile(report, Table);
  const auto r = runProcess(NARROWTAB_EXE, {"отчёт.txt"}, dir.path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(readFile(report), Narrowed);
  EXPECT_FALSE(fs::exists(dir.path() / "report11.txt"));
}

// A line that the line layer would cut stops the run before the report
// changes, with the work file erased and exit code 65; a device is refused
// at the open.
TEST(WholeRunWindows, LineThatWouldBeCutLeavesTheReport) {
  struct Case {
    std::string report;
    std::string message;  // CP866, as a redirected standard error gets it
  };
  const Case cases[] = {
      {Table + std::string(1501, 'x') + "\r\n", testing::cp866("Строка 6 длиннее 1500 знаков: файл не изменён")},
      {Table + std::string("ab\0cd\r\n", 7), testing::cp866("В строке 6 нулевой байт: файл не изменён")},
  };
  for (const Case& c : cases) {
    TempDir dir;
    writeFile(dir.path() / "r.txt", c.report);
    const auto r = runProcess(NARROWTAB_EXE, {"r.txt"}, dir.path());
    EXPECT_EQ(r.exitCode, 65);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(readFile(dir.path() / "r.txt"), c.report);
    EXPECT_FALSE(fs::exists(dir.path() / "report11.txt"));
  }
  TempDir dir;
  const auto device = runProcess(NARROWTAB_EXE, {"NUL"}, dir.path());
  EXPECT_EQ(device.exitCode, ERROR_BAD_FILE_TYPE);
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// The modern invocation: arguments split by the C runtime's rules (quotes
// group), in place through a work file beside the report, -o through a new
// file renamed over the old, both giving the same bytes.
TEST(WholeRunWindows, ModernInvocation) {
  TempDir dir;
  writeFile(dir.path() / "my report.txt", Table);
  writeFile(dir.path() / "out.txt", "old");
  const auto toFile = runProcess(NARROWTAB_EXE, {"-o", "out.txt", "\"my report.txt\""}, dir.path());
  EXPECT_EQ(toFile.exitCode, 0) << toFile.err;
  EXPECT_EQ(readFile(dir.path() / "my report.txt"), Table);
  const auto inPlace = runProcess(NARROWTAB_EXE, {"-e", "cp866", "\"my report.txt\""}, dir.path());
  EXPECT_EQ(inPlace.exitCode, 0) << inPlace.err;
  const std::string result = readFile(dir.path() / "my report.txt");
  EXPECT_NE(result, Table);
  EXPECT_EQ(readFile(dir.path() / "out.txt"), result);
  EXPECT_EQ(testing::listDir(dir.path()), (std::vector<std::string>{"my report.txt", "out.txt"}));
  const auto usage = runProcess(NARROWTAB_EXE, {"--bogus"}, dir.path());
  EXPECT_EQ(usage.exitCode, 2);
  EXPECT_NE(usage.err.find("unrecognized option '--bogus'"), std::string::npos) << usage.err;
}

// Many reports, each in turn; -v and -n summarise each; a failed one gets
// its line and the run ends with 1.
TEST(WholeRunWindows, ManyReportsAndSummaries) {
  TempDir dir;
  writeFile(dir.path() / "a.txt", Table);
  writeFile(dir.path() / "b.txt", Table);
  const auto dry = runProcess(NARROWTAB_EXE, {"-n", "a.txt", "b.txt"}, dir.path());
  EXPECT_EQ(dry.exitCode, 0);
  EXPECT_NE(dry.err.find("a.txt: would narrow 1 table, "), std::string::npos) << dry.err;
  EXPECT_EQ(readFile(dir.path() / "a.txt"), Table);
  const auto run = runProcess(NARROWTAB_EXE, {"-v", "a.txt", "none.txt", "b.txt"}, dir.path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("narrowtab: none.txt: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("b.txt: 1 table, "), std::string::npos) << run.err;
  EXPECT_NE(readFile(dir.path() / "a.txt"), Table);
  EXPECT_EQ(readFile(dir.path() / "b.txt"), readFile(dir.path() / "a.txt"));
  EXPECT_EQ(testing::listDir(dir.path()), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST(WholeRunWindows, MissingPath) {
  TempDir dir;
  const auto r = runProcess(NARROWTAB_EXE, {"no\\such\\report.txt"}, dir.path());
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.out, "Runtime error 003 at 0001:0010.\r\n");
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// A work file already there is never replaced.
TEST(WholeRunWindows, ExistingWorkFile) {
  TempDir dir;
  writeFile(dir.path() / "r.txt", Table);
  writeFile(dir.path() / "report11.txt", "someone's file");
  const auto r = runProcess(NARROWTAB_EXE, {"r.txt"}, dir.path());
  EXPECT_EQ(r.exitCode, 80);
  EXPECT_EQ(r.out, "Runtime error 080 at 0001:0031.\r\n");
  EXPECT_EQ(readFile(dir.path() / "r.txt"), Table);
  EXPECT_EQ(readFile(dir.path() / "report11.txt"), "someone's file");
}

// A read-only report fails when it is to be emptied; the work file then holds
// the whole result.
TEST(WholeRunWindows, ReadOnlyReport) {
  TempDir dir;
  const fs::path report = dir.path() / "r.txt";
  writeFile(report, Table);
  ASSERT_TRUE(SetFileAttributesW(report.c_str(), FILE_ATTRIBUTE_READONLY));
  if (testing::writableDespiteReadOnly(report)) {
    SetFileAttributesW(report.c_str(), FILE_ATTRIBUTE_NORMAL);
    GTEST_SKIP() << "the read-only attribute is not enforced here";
  }
  const auto r = runProcess(NARROWTAB_EXE, {"r.txt"}, dir.path());
  SetFileAttributesW(report.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(r.exitCode, 5);
  EXPECT_EQ(r.out, "Runtime error 005 at 0001:0061.\r\n");
  EXPECT_EQ(readFile(report), Table);
  EXPECT_EQ(readFile(dir.path() / "report11.txt"), Narrowed);
}

// Ctrl-Break in the middle of a run ends it at once with exit code 255; the
// report is as it was, the work file as far as it got.
TEST(WholeRunWindows, CtrlBreakEndsTheRun) {
  TempDir dir;
  std::string report = Table.substr(0, Table.size() - testing::crlfLines({"└──┴──┘"}).size());
  const std::string body = testing::crlfLines({"│x │y │"});
  while (report.size() < (64u << 20)) report += body;
  writeFile(dir.path() / "r.txt", report);

  std::wstring line = L"\"" + fs::path(NARROWTAB_EXE).wstring() + L"\" r.txt";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  const std::wstring cwd = dir.path().wstring();
  ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NEW_PROCESS_GROUP, nullptr,
                             cwd.c_str(), &si, &pi));
  while (!fs::exists(dir.path() / "report11.txt") && WaitForSingleObject(pi.hProcess, 1) == WAIT_TIMEOUT) {
  }
  const bool sent = GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, pi.dwProcessId);
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  if (!sent) GTEST_SKIP() << "Ctrl-Break cannot be sent here";
  EXPECT_EQ(code, 255u);
  EXPECT_EQ(readFile(dir.path() / "r.txt"), report);
}

}  // namespace
}  // namespace narrowtab
