// Whole runs of the real executable in a directory of their own.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "testing/report_text.h"
#include "testing/run_process.h"

namespace narrowtab {
namespace {

namespace fs = std::filesystem;
using testing::listDir;
using testing::readFile;
using testing::runProcess;
using testing::TempDir;
using testing::writeFile;

// Runs the built executable as a child process, each time in a fresh temporary directory, and
// judges it from outside by its exit code, its two output streams and the files it leaves. The
// golden tests feed it stored reports and compare the rewritten bytes, while the other tests cover
// the edges of the invocation without options, plus --help and --version. As the directory is also
// the run's current one, a work file left behind would show up there.
const fs::path TestData = fs::path(NARROWTAB_SOURCE_DIR) / "app" / "testdata";

// Every golden pair: NAME.in rewritten must give NAME.out, byte for byte.
class GoldenTest : public ::testing::TestWithParam<std::string> {};

// The comparison is on the raw bytes. The UTF-8 conversion serves only the failure message, where
// the box characters would otherwise be unreadable.
TEST_P(GoldenTest, RewritesTheReportExactly) {
  TempDir dir;
  const std::string name = GetParam();
  writeFile(dir.path() / "report.txt", readFile(TestData / (name + ".in")));
  const auto r = runProcess(NARROWTAB_EXE, {"report.txt"}, dir.path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  const std::string want = readFile(TestData / (name + ".out"));
  const std::string got = readFile(dir.path() / "report.txt");
  EXPECT_EQ(got, want) << "got:\n" << testing::utf8(got) << "want:\n" << testing::utf8(want);
  EXPECT_FALSE(fs::exists(dir.path() / "report11.txt"));
}

// Adding a pair of files to the directory adds a test, with no list to maintain. The stem becomes
// the test's name, and GoogleTest accepts only letters, digits and underscores there, so "a_b.in"
// works but "a-b.in" does not.
std::vector<std::string> goldenNames() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(TestData)) {
    if (e.path().extension() == ".in") names.push_back(e.path().stem().string());
  }
  // A directory iterator promises no order, so sorting keeps the order of the tests stable.
  std::sort(names.begin(), names.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Files, GoldenTest, ::testing::ValuesIn(goldenNames()),
                         [](const auto& info) { return info.param; });

// Standard error is compared whole with these texts, so a line end added after a message would
// fail the tests.
const std::string NoFileNameUtf8 = "Не введено имя файла";
const std::string NoTableUtf8 = "В файле нет таблицы";

// A message as it reaches a pipe: on POSIX converted for the UTF-8 locale that
// the run is given, on Windows the CP866 bytes, as to any redirected output.
std::string onPipe(const std::string& utf8) {
#ifdef _WIN32
  return testing::cp866(utf8);
#else
  return utf8;
#endif
}

TEST(WholeRun, NoArgument) {
  // No argument, one of blanks only and an empty one must all count as no file name.
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {" \t "}, {""}}) {
    TempDir dir;
    const auto r = runProcess(NARROWTAB_EXE, args, dir.path(), {"LC_ALL=C.UTF-8"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, onPipe(NoFileNameUtf8));
    EXPECT_TRUE(fs::is_empty(dir.path()));
  }
}

TEST(WholeRun, MessageInCp866WhereTheTerminalUsesIt) {
  TempDir dir;
  // Only where the system has a CP866 locale.
  const auto r = runProcess(NARROWTAB_EXE, {}, dir.path(), {"LC_ALL=ru_RU.CP866"});
  // Either encoding passes, so where the locale is missing only the fall back to UTF-8 is checked.
  if (r.err != testing::cp866(NoFileNameUtf8)) {
    EXPECT_EQ(r.err, NoFileNameUtf8);  // the locale is missing: UTF-8
  }
}

TEST(WholeRun, MissingFile) {
  TempDir dir;
  // The second argument must not change the outcome. Code 2 is "file not found" both as a POSIX
  // errno and as a Windows error, so one expectation serves both platforms.
  const auto r = runProcess(NARROWTAB_EXE, {"absent.txt", "ignored"}, dir.path());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "Runtime error 002 at 0001:0010.\r\n");
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(WholeRun, FileWithoutTable) {
  TempDir dir;
  const std::string text = "Just a letter\r\nwith no table in it\r\n";
  writeFile(dir.path() / "letter.txt", text);
  // A report without a table is not a failure: the exit code is 0 and only the message tells.
  const auto r = runProcess(NARROWTAB_EXE, {"letter.txt"}, dir.path(), {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, onPipe(NoTableUtf8));
  EXPECT_EQ(readFile(dir.path() / "letter.txt"), text);
  EXPECT_FALSE(fs::exists(dir.path() / "report11.txt"));
}

// The result ends every line in CR LF, the last too, and drops a Ctrl-Z and
// what follows it.
TEST(WholeRun, LastLineWithoutLineEndAndCtrlZ) {
  const std::string table = testing::crlfLines({"T", "┌──┬──┐", "│a │b │", "├──┼──┤", "└──┴──┘"});
  const std::string want = testing::crlfLines({"T", "┌─┬─┐", "│a│b│", "├─┼─┤", "└─┴─┘", "x"});
  // The second literal is split because a hex escape takes every hex digit after it: unsplit, the
  // "af" of "after" would join \x1A.
  for (const std::string& tail : {std::string("x"),
                                  std::string("x\r\n\x1A"
                                              "after"),
                                  std::string("x\x1A")}) {
    TempDir dir;
    writeFile(dir.path() / "r.txt", table + tail);
    const auto r = runProcess(NARROWTAB_EXE, {"r.txt"}, dir.path());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(testing::utf8(readFile(dir.path() / "r.txt")), testing::utf8(want));
  }
}

// --help and --version print on standard output and touch no file, not even
// reports that carry those names.
TEST(WholeRun, HelpAndVersion) {
  // The files named like the options hold a real table, so a run that took the word for a file
  // name would visibly change one.
  const std::string report = readFile(TestData / "sample_balance.in");
  for (const std::string& word : {std::string("--help"), std::string("--version")}) {
    TempDir dir;
    writeFile(dir.path() / "--help", report);
    writeFile(dir.path() / "--version", report);
    const auto r = runProcess(NARROWTAB_EXE, {word}, dir.path());
    EXPECT_EQ(r.exitCode, 0) << word;
    EXPECT_EQ(r.err, "") << word;
    if (word == "--version") {
      // The expected version comes from a different macro than the one the usage header prints, so
      // the two must agree.
      EXPECT_EQ(r.out, "narrowtab " NARROWTAB_PROJECT_VERSION "\n");
    } else {
      EXPECT_TRUE(r.out.starts_with("Usage: narrowtab FILE\n")) << r.out;
      EXPECT_TRUE(r.out.ends_with("\n")) << r.out;
      EXPECT_NE(r.out.find("./--help"), std::string::npos) << r.out;
    }
    EXPECT_EQ(listDir(dir.path()), (std::vector<std::string>{"--help", "--version"})) << word;
    EXPECT_EQ(readFile(dir.path() / "--help"), report);
    EXPECT_EQ(readFile(dir.path() / "--version"), report);
  }
}

TEST(WholeRun, DotSlashReachesAReportNamedLikeAnOption) {
  for (const std::string& name : {std::string("--help"), std::string("--version")}) {
    TempDir dir;
    writeFile(dir.path() / name, readFile(TestData / "sample_balance.in"));
    // With "./" in front the argument no longer starts with a dash, so the report gets the
    // ordinary rewrite and must match the golden result.
    const auto r = runProcess(NARROWTAB_EXE, {"./" + name}, dir.path());
    EXPECT_EQ(r.exitCode, 0) << name;
    EXPECT_EQ(r.out, "") << name;
    EXPECT_EQ(readFile(dir.path() / name), readFile(TestData / "sample_balance.out")) << name;
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{name});
  }
}

}  // namespace
}  // namespace narrowtab
