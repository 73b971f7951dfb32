// Whole runs of the real executable in the modern invocation: a table of
// command lines with the files before and after, the exit code, and what
// standard output and standard error show.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "layout/property_checker.h"
#include "testing/check_report.h"
#include "testing/recode.h"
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

const std::string Sample = readFile(fs::path(NARROWTAB_SOURCE_DIR) / "sample" / "balance.txt");
const std::string NoTable = testing::crlfLines({"Справка", "", "Остатков нет."});
// The sample fitted to 60 columns: its table narrowed from 69 to 60, its
// narrowest being 51.
const std::string SampleWithin60 = readFile(fs::path(NARROWTAB_SOURCE_DIR) / "app" / "testdata" / "balance.w60.out");
// The sample with a blank kept beside each divider where its text had one:
// 69 -> 58 columns.
const std::string SamplePadded = readFile(fs::path(NARROWTAB_SOURCE_DIR) / "app" / "testdata" / "balance.p1.out");

// A boxed heading over unboxed data rows: the first round's goal does not
// check out, so the result written while it is checked is taken back.
const fs::path Layouts = fs::path(NARROWTAB_SOURCE_DIR) / "layout" / "testdata";
const std::string BoxedHeading = readFile(Layouts / "boxed_heading_data.txt");
const std::string BoxedHeadingResult = readFile(Layouts / "boxed_heading_data.out.txt");

// The result the engine gives for the sample, through standard output: the
// other ways of writing it must give the same bytes.
const std::string& sampleResult() {
  static const std::string result = [] {
    TempDir dir;
    writeFile(dir.path() / "b.txt", Sample);
    return runProcess(NARROWTAB_EXE, {"-o", "-", "b.txt"}, dir.path()).out;
  }();
  return result;
}

struct Case {
  const char* name;
  std::vector<std::string> args;
  std::map<std::string, std::string> before;  // files in the directory
  int exitCode;
  // Standard output: the exact bytes, or, when it starts with '^', a prefix.
  std::string out;
  std::string errHas;                          // a part standard error must hold; "" for empty
  std::map<std::string, std::string> changed;  // files that must hold new bytes ("=result": the sample's result)
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const std::string Result = "=result";
// Two tables, the first with a tab in a row.
const std::string TabbedTables = "┌────┬────┐\n│ a\t │ b  │\n└────┴────┘\n\n┌────┐\n│ c  │\n└────┘\n";
const std::string TabbedTablesResult = "┌────┬────┐\n│ a\t │ b  │\n└────┴────┘\n\n┌─┐\n│c│\n└─┘\n";
const std::string TabbedTablesWithin5 = "┌────┬────┐\n│ a\t │ b  │\n└────┴────┘\n\n┌───┐\n│ c │\n└───┘\n";
// A table one of whose lines is over 1 MiB.
const std::string LongTable =
    "\xda\xc4\xc4\xbf\r\n\xb3 " + std::string(size_t{1} << 20, 'a') + "\xb3\r\n\xc0\xc4\xc4\xd9\r\n";

const Case Cases[] = {
    // --help and --version win wherever they stand and touch nothing.
    {"HelpWithMore",
     {"--help", "extra"},
     {{"--help", Sample}, {"extra", Sample}},
     0,
     "^Usage: narrowtab FILE\n",
     "",
     {}},
    {"HelpAfterVersion", {"--version", "--help"}, {}, 0, "^Usage: ", "", {}},
    {"ShortHelp", {"-h"}, {}, 0, "^Usage: ", "", {}},
    {"ShortVersion", {"-V"}, {}, 0, "narrowtab " NARROWTAB_PROJECT_VERSION "\n", "", {}},
    {"HelpAfterAReport", {"b.txt", "--help"}, {{"b.txt", Sample}}, 0, "^Usage: ", "", {}},
    // Usage errors: the reason and a pointer to --help, exit code 2, nothing
    // touched.
    {"UnknownLongOption", {"--HELP", "b.txt"}, {{"b.txt", Sample}}, 2, "", "unrecognized option '--HELP'", {}},
    {"UnknownShortOption", {"-x", "b.txt"}, {{"b.txt", Sample}}, 2, "", "invalid option -- 'x'", {}},
    {"MissingValue", {"b.txt", "-o"}, {{"b.txt", Sample}}, 2, "", "requires a value", {}},
    {"UnknownEncoding", {"-e", "latin1", "b.txt"}, {{"b.txt", Sample}}, 2, "", "invalid encoding 'latin1'", {}},
    {"NoReport", {"-e", "cp866"}, {}, 2, "", "Try 'narrowtab --help'", {}},
    {"OutputWithTwoReports",
     {"-o", "out.txt", "a.txt", "b.txt"},
     {{"a.txt", Sample}, {"b.txt", Sample}},
     2,
     "",
     "-o takes one report",
     {}},
    // Rewriting in place and writing elsewhere give the same result.
    {"InPlace", {"-e", "cp866", "b.txt"}, {{"b.txt", Sample}}, 0, "", "", {{"b.txt", Result}}},
    {"OptionsAnywhere", {"b.txt", "--encoding=auto"}, {{"b.txt", Sample}}, 0, "", "", {{"b.txt", Result}}},
    {"ToAFile", {"--output=out.txt", "b.txt"}, {{"b.txt", Sample}}, 0, "", "", {{"out.txt", Result}}},
    {"ReplacingAFile",
     {"-o", "out.txt", "b.txt"},
     {{"b.txt", Sample}, {"out.txt", "old"}},
     0,
     "",
     "",
     {{"out.txt", Result}}},
    {"OutputIsTheReport", {"-o", "./b.txt", "b.txt"}, {{"b.txt", Sample}}, 0, "", "", {{"b.txt", Result}}},
    {"ReportNamedLikeAnOption", {"-e", "cp866", "--", "-b.txt"}, {{"-b.txt", Sample}}, 0, "", "", {{"-b.txt", Result}}},
    {"DotSlashReachesIt", {"-e", "cp866", "./--help"}, {{"--help", Sample}}, 0, "", "", {{"--help", Result}}},
    // A result taken back while it is written: the second one is the result,
    // and only the report is left.
    {"ResultTakenBackInPlace",
     {"-v", "h.txt"},
     {{"h.txt", BoxedHeading}},
     0,
     "",
     "h.txt: 1 table, 59 -> 44 columns\n",
     {{"h.txt", BoxedHeadingResult}}},
    {"ResultTakenBackToAFile",
     {"-o", "out.txt", "h.txt"},
     {{"h.txt", BoxedHeading}},
     0,
     "",
     "",
     {{"out.txt", BoxedHeadingResult}}},
    // A report without a table: left alone in place, passed through by -o.
    {"NoTableInPlace", {"-e", "cp866", "n.txt"}, {{"n.txt", NoTable}}, 0, "", "", {}},
    {"NoTableToStandardOutput", {"-o", "-", "n.txt"}, {{"n.txt", NoTable}}, 0, NoTable, "", {}},
    {"NoTableToAFile", {"-o", "out.txt", "n.txt"}, {{"n.txt", NoTable}}, 0, "", "", {{"out.txt", NoTable}}},
    // --check writes nothing and tells by its exit code whether a report
    // would change; one that cannot be read has a code of its own.
    {"CheckWouldChange",
     {"--check", "b.txt", "n.txt"},
     {{"b.txt", Sample}, {"n.txt", NoTable}},
     1,
     "",
     "b.txt: would be narrowed\n",
     {}},
    {"CheckNothingWould", {"--check", "n.txt"}, {{"n.txt", NoTable}}, 0, "", "", {}},
    {"CheckMissingReport",
     {"--check", "none.txt", "n.txt"},
     {{"n.txt", NoTable}},
     3,
     "",
     "narrowtab: none.txt: No such file or directory\n",
     {}},
    {"CheckWithOutput", {"--check", "-o", "x.txt", "b.txt"}, {{"b.txt", Sample}}, 2, "", "writes nothing", {}},
    // --diff writes nothing and shows the changes.
    {"Diff",
     {"--diff", "b.txt", "n.txt"},
     {{"b.txt", Sample}, {"n.txt", NoTable}},
     0,
     "^--- b.txt\n+++ b.txt\n@@ -1,18 +1,18 @@\n-    ",
     "",
     {}},
    // --backup keeps the old bytes, and never over anything of its name.
    {"Backup",
     {"-b", "b.txt", "n.txt"},
     {{"b.txt", Sample}, {"n.txt", NoTable}},
     0,
     "",
     "",
     {{"b.txt", Result}, {"b.txt.orig", Sample}}},
    {"BackupWithSuffix",
     {"--backup=~", "b.txt"},
     {{"b.txt", Sample}},
     0,
     "",
     "",
     {{"b.txt", Result}, {"b.txt~", Sample}}},
    {"BackupExists",
     {"-b", "b.txt"},
     {{"b.txt", Sample}, {"b.txt.orig", "old"}},
     1,
     "",
     "narrowtab: b.txt: b.txt.orig: File exists; the report is unchanged\n",
     {}},
    // A table with a tab is left as it is, and -v and the -w warning name
    // the tab's line; the other tables are narrowed.
    {"TabInATable",
     {"-v", "t.txt"},
     {{"t.txt", TabbedTables}},
     0,
     "",
     "t.txt: 2 tables, 11 -> 11 columns; table at line 1: a tab at line 2, left as it is (try --expand-tabs)\n",
     {{"t.txt", TabbedTablesResult}}},
    // Expanded to stops 2 apart the box lines up, and is narrowed; to stops
    // 8 apart it does not, and keeps its tab.
    {"TabsExpanded",
     {"-v", "--expand-tabs=2", "t.txt"},
     {{"t.txt", TabbedTables}},
     0,
     "",
     "t.txt: 2 tables, 11 -> 5 columns; the tabs of 1 table expanded\n",
     {{"t.txt", "┌─┬─┐\n│a│b│\n└─┴─┘\n\n┌─┐\n│c│\n└─┘\n"}}},
    {"TabsExpandedOutOfLine",
     {"-v", "--expand-tabs", "t.txt"},
     {{"t.txt", TabbedTables}},
     0,
     "",
     "t.txt: 2 tables, 11 -> 11 columns; table at line 1: a tab at line 2, left as it is (its box does not line up "
     "with the tabs expanded)\n",
     {{"t.txt", TabbedTablesResult}}},
    {"TabSizeZero",
     {"--expand-tabs=0", "t.txt"},
     {{"t.txt", TabbedTables}},
     2,
     "",
     "narrowtab: invalid tab size '0' (a number of columns from 1 to 1000)\nTry 'narrowtab --help' for more "
     "information.\n",
     {{"t.txt", TabbedTables}}},
    {"TabInATableWithAWidth",
     {"-w", "5", "t.txt"},
     {{"t.txt", TabbedTables}},
     0,
     "",
     "narrowtab: t.txt: table at line 1: 11 columns, wider than 5 (a tab at line 2: left as it is; try "
     "--expand-tabs)\n",
     {{"t.txt", TabbedTablesWithin5}}},
    // A line over 1 MiB: its table is left as it is, and -v says so; the
    // other tables are narrowed.
    {"LineOverAMegabyte",
     {"-v", "-e", "cp866", "l.txt"},
     {{"l.txt", Sample + "\r\n" + LongTable}},
     0,
     "",
     "l.txt: 1 table, 69 -> 51 columns; line 21 is over 1 MiB, left as it is\n",
     {{"l.txt", "=long"}}},
    // Failures: one line naming the report and what holds the result.
    {"MissingReport", {"-e", "cp866", "none.txt"}, {}, 1, "", "narrowtab: none.txt: No such file or directory\n", {}},
    // Many reports: each in turn; one that fails gets its line and the run
    // goes on, ending with 1.
    {"ManyReports",
     {"-e", "cp866", "a.txt", "n.txt", "b.txt"},
     {{"a.txt", Sample}, {"n.txt", NoTable}, {"b.txt", Sample}},
     0,
     "",
     "",
     {{"a.txt", Result}, {"b.txt", Result}}},
    {"OneOfManyFails",
     {"-e", "cp866", "a.txt", "none.txt", "b.txt"},
     {{"a.txt", Sample}, {"b.txt", Sample}},
     1,
     "",
     "narrowtab: none.txt: No such file or directory\n",
     {{"a.txt", Result}, {"b.txt", Result}}},
    // -v: a line for each report; -n: the same lines, nothing written.
    {"Verbose",
     {"-v", "a.txt", "n.txt"},
     {{"a.txt", Sample}, {"n.txt", NoTable}},
     0,
     "",
     "n.txt: no table\n",
     {{"a.txt", Result}}},
    {"DryRun",
     {"-n", "a.txt", "n.txt"},
     {{"a.txt", Sample}, {"n.txt", NoTable}},
     0,
     "",
     "a.txt: would narrow 1 table, ",
     {}},
    {"DryRunOfAMissingReport", {"--dry-run", "none.txt"}, {}, 1, "", "none.txt: No such file", {}},
    {"OutputWithManyReports",
     {"-o", "-", "a.txt", "b.txt"},
     {{"a.txt", Sample}, {"b.txt", Sample}},
     2,
     "",
     "-o takes one report, 2 given",
     {}},
    // -w: each table only as far as the width needs; one that cannot fit
    // gets its narrowest result and a warning line, and the run succeeds.
    {"WidthWideEnough", {"-w", "80", "b.txt"}, {{"b.txt", Sample}}, 0, "", "", {}},
    {"WidthPastAnyLine", {"-w", "1000000", "b.txt"}, {{"b.txt", Sample}}, 0, "", "", {}},
    {"WidthPastAnyPaper",
     {"-w", "1000001", "b.txt"},
     {{"b.txt", Sample}},
     2,
     "",
     "invalid width '1000001' (a number of columns from 1 to 1000000)",
     {}},
    {"WidthOfTwentyDigits",
     {"--width=99999999999999999999", "b.txt"},
     {{"b.txt", Sample}},
     2,
     "",
     "invalid width '99999999999999999999'",
     {}},
    {"WidthAsWideAsTheTable", {"-w", "69", "b.txt"}, {{"b.txt", Sample}}, 0, "", "", {}},
    {"WidthSomeNarrowing", {"--width=60", "b.txt"}, {{"b.txt", Sample}}, 0, "", "", {{"b.txt", SampleWithin60}}},
    {"WidthToStandardOutput", {"-w60", "-o", "-", "b.txt"}, {{"b.txt", Sample}}, 0, SampleWithin60, "", {}},
    {"WidthAtTheNarrowest", {"b.txt", "--wid", "51"}, {{"b.txt", Sample}}, 0, "", "", {{"b.txt", Result}}},
    {"WidthTooNarrow",
     {"-w", "40", "b.txt"},
     {{"b.txt", Sample}},
     0,
     "",
     "narrowtab: b.txt: table at line 5: 51 columns, wider than 40\n",
     {{"b.txt", Result}}},
    {"WidthTooNarrowForOneOfMany",
     {"-w", "40", "n.txt", "b.txt"},
     {{"n.txt", NoTable}, {"b.txt", Sample}},
     0,
     "",
     "narrowtab: b.txt: table at line 5: 51 columns, wider than 40\n",
     {{"b.txt", Result}}},
    {"WidthTooNarrowInADryRun",
     {"-n", "-w", "40", "b.txt"},
     {{"b.txt", Sample}},
     0,
     "",
     "narrowtab: b.txt: table at line 5: 51 columns, wider than 40\nb.txt: would narrow 1 table, 69 -> 51 columns\n",
     {}},
    {"WidthZero",
     {"-w", "0", "b.txt"},
     {{"b.txt", Sample}},
     2,
     "",
     "narrowtab: invalid width '0' (a number of columns from 1 to 1000000)\nTry 'narrowtab --help'",
     {}},
    {"WidthNotANumber", {"--width=80x", "b.txt"}, {{"b.txt", Sample}}, 2, "", "invalid width '80x'", {}},
    {"WidthNegative", {"-w", "-5", "b.txt"}, {{"b.txt", Sample}}, 2, "", "invalid width '-5'", {}},
    {"WidthSigned", {"-w", "+60", "b.txt"}, {{"b.txt", Sample}}, 2, "", "invalid width '+60'", {}},
    {"WidthEmpty", {"--width=", "b.txt"}, {{"b.txt", Sample}}, 2, "", "invalid width ''", {}},
    {"WidthMissing", {"b.txt", "-w"}, {{"b.txt", Sample}}, 2, "", "option '-w' requires a value", {}},
    // -p: blanks kept beside the dividers; with -w the width takes what is
    // left of the padding's table, no more.
    {"PaddingOfOne",
     {"-v", "-p", "1", "b.txt"},
     {{"b.txt", Sample}},
     0,
     "",
     "b.txt: 1 table, 69 -> 58 columns\n",
     {{"b.txt", SamplePadded}}},
    {"PaddingToStandardOutput", {"--padding=1", "-o", "-", "b.txt"}, {{"b.txt", Sample}}, 0, SamplePadded, "", {}},
    {"PaddingZeroIsTheDefault", {"-p0", "b.txt"}, {{"b.txt", Sample}}, 0, "", "", {{"b.txt", Result}}},
    {"PaddingWithAWidthTooNarrow",
     {"-p", "1", "-w", "55", "b.txt"},
     {{"b.txt", Sample}},
     0,
     "",
     "narrowtab: b.txt: table at line 5: 58 columns, wider than 55\n",
     {{"b.txt", SamplePadded}}},
    {"PaddingPastTheMost",
     {"-p", "17", "b.txt"},
     {{"b.txt", Sample}},
     2,
     "",
     "narrowtab: invalid padding '17' (a number of blanks from 0 to 16)\nTry 'narrowtab --help'",
     {}},
    {"PaddingNotANumber", {"--padding=x", "b.txt"}, {{"b.txt", Sample}}, 2, "", "invalid padding 'x'", {}},
    {"PaddingMissing", {"b.txt", "-p"}, {{"b.txt", Sample}}, 2, "", "option '-p' requires a value", {}},
    {"OutputInAMissingDirectory",
     {"-o", "no/out.txt", "b.txt"},
     {{"b.txt", Sample}},
     1,
     "",
     "narrowtab: b.txt: no/out.txt: No such file or directory; the report is unchanged\n",
     {}},
};

class ModernWholeRun : public ::testing::TestWithParam<Case> {};

TEST_P(ModernWholeRun, GetsItsAnswer) {
  const Case& c = GetParam();
  TempDir dir;
  for (const auto& [name, bytes] : c.before) writeFile(dir.path() / name, bytes);
  const auto r = runProcess(NARROWTAB_EXE, c.args, dir.path(), {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(r.exitCode, c.exitCode);
  if (!c.out.empty() && c.out[0] == '^') {
    EXPECT_TRUE(r.out.starts_with(c.out.substr(1))) << r.out;
  } else {
    EXPECT_EQ(r.out, c.out);
  }
  if (c.errHas.empty()) {
    EXPECT_EQ(r.err, "");
  } else {
    EXPECT_NE(r.err.find(c.errHas), std::string::npos) << r.err;
    EXPECT_TRUE(r.err.ends_with("\n")) << r.err;
  }
  // Every file holds what it held, or its new bytes; no other file is left.
  std::vector<std::string> want;
  for (const auto& [name, bytes] : c.before) want.push_back(name);
  for (const auto& [name, bytes] : c.changed) {
    if (!c.before.count(name)) want.push_back(name);
  }
  std::sort(want.begin(), want.end());
  EXPECT_EQ(listDir(dir.path()), want);
  for (const auto& [name, bytes] : c.before) {
    if (!c.changed.count(name)) {
      EXPECT_EQ(readFile(dir.path() / name), bytes) << name;
    }
  }
  for (const auto& [name, bytes] : c.changed) {
    const std::string expected = bytes == Result    ? sampleResult()
                                 : bytes == "=long" ? sampleResult() + "\r\n" + LongTable
                                                    : bytes;
    EXPECT_EQ(readFile(dir.path() / name), expected) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(CommandLines, ModernWholeRun, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// "-" is standard input, read once to a temporary file that is erased at
// the end; its result goes to standard output.
TEST(ModernWholeRunPipes, StandardInputToStandardOutput) {
  TempDir dir;
  TempDir tmp;
  writeFile(dir.path() / "in.txt", Sample);
  const std::string tmpVar = "TMPDIR=" + tmp.path().string();
  const auto r = runProcess("/bin/sh", {"-c", "\"$0\" -e cp866 - <in.txt", NARROWTAB_EXE}, dir.path(), {tmpVar});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, sampleResult());
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"in.txt"});
  EXPECT_EQ(listDir(tmp.path()), std::vector<std::string>{});
  // Through a pipe, with -v, and a file named "-" reached as ./-.
  writeFile(dir.path() / "-", NoTable);
  const auto p = runProcess("/bin/sh", {"-c", "cat in.txt | \"$0\" -v - ./-", NARROWTAB_EXE}, dir.path(), {tmpVar});
  EXPECT_EQ(p.exitCode, 0) << p.err;
  EXPECT_EQ(p.out, sampleResult());
  EXPECT_NE(p.err.find("-: 1 table, "), std::string::npos) << p.err;
  EXPECT_NE(p.err.find("./-: no table\n"), std::string::npos) << p.err;
  EXPECT_EQ(listDir(tmp.path()), std::vector<std::string>{});
  // With -o the result of standard input goes to that file.
  const auto o = runProcess("/bin/sh", {"-c", "\"$0\" -o out.txt - <in.txt", NARROWTAB_EXE}, dir.path(), {tmpVar});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(readFile(dir.path() / "out.txt"), sampleResult());
  EXPECT_EQ(listDir(tmp.path()), std::vector<std::string>{});
}

// A dry run leaves every byte and every directory entry as it was, the
// times of the files included.
TEST(ModernWholeRunDryRun, TouchesNothing) {
  TempDir dir;
  writeFile(dir.path() / "a.txt", Sample);
  writeFile(dir.path() / "n.txt", NoTable);
  struct stat before;
  ASSERT_EQ(stat((dir.path() / "a.txt").c_str(), &before), 0);
  const auto r = runProcess(NARROWTAB_EXE, {"-n", "a.txt", "n.txt"}, dir.path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.substr(0, r.err.find(',')), "a.txt: would narrow 1 table");
  EXPECT_NE(r.err.find("\nn.txt: no table\n"), std::string::npos) << r.err;
  EXPECT_EQ(listDir(dir.path()), (std::vector<std::string>{"a.txt", "n.txt"}));
  EXPECT_EQ(readFile(dir.path() / "a.txt"), Sample);
  struct stat after;
  ASSERT_EQ(stat((dir.path() / "a.txt").c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_ino, before.st_ino);
}

// Many runs at once: 16 processes over 64 reports of one directory, and
// eight processes on one larger report, all succeed, and every report holds
// a complete result: the runs on one report wait for each other, and each
// after the first finds it narrowed already.
TEST(ModernWholeRunParallel, RunsAtOnce) {
  TempDir dir;
  std::vector<std::string> names;
  for (int i = 0; i < 64; ++i) {
    names.push_back(std::to_string(i) + ".txt");
    writeFile(dir.path() / names.back(), Sample);
  }
  const std::string shared = testing::accountsReport(100000);
  writeFile(dir.path() / "shared.txt", shared);
  std::vector<std::unique_ptr<testing::ChildProcess>> children;
  for (int p = 0; p < 16; ++p) {
    std::vector<std::string> args = {"-e", "cp866"};
    for (int k = 0; k < 4; ++k) args.push_back(names[static_cast<size_t>(p * 4 + k)]);
    children.push_back(std::make_unique<testing::ChildProcess>(NARROWTAB_EXE, args, dir.path()));
  }
  for (int p = 0; p < 8; ++p) {
    children.push_back(std::make_unique<testing::ChildProcess>(
        NARROWTAB_EXE, std::vector<std::string>{"-e", "cp866", "shared.txt"}, dir.path()));
  }
  for (auto& child : children) {
    const auto r = child->wait();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
  }
  for (const std::string& name : names) EXPECT_EQ(readFile(dir.path() / name), sampleResult()) << name;
  writeFile(dir.path() / "alone.txt", shared);
  ASSERT_EQ(runProcess(NARROWTAB_EXE, {"-e", "cp866", "alone.txt"}, dir.path()).exitCode, 0);
  EXPECT_TRUE(readFile(dir.path() / "shared.txt") == readFile(dir.path() / "alone.txt"));
  fs::remove(dir.path() / "alone.txt");
  EXPECT_EQ(listDir(dir.path()).size(), names.size() + 1);
}

// The examples of the modern invocation in its documentation are what the
// tool does to sample/stock.txt, as it goes and with -w 40
// (tools/readme_example.py puts them there).
TEST(ModernWholeRunResult, DocumentedExampleIsCurrent) {
  const fs::path root(NARROWTAB_SOURCE_DIR);
  const std::string readme = readFile(root / "docs" / "modern-invocation.md");
  const std::string stock = readFile(root / "sample" / "stock.txt");
  TempDir dir;
  writeFile(dir.path() / "stock.txt", stock);
  const auto r = runProcess(NARROWTAB_EXE, {"-o", "-", "stock.txt"}, dir.path());
  ASSERT_EQ(r.exitCode, 0);
  const auto block = [](const std::string& text) { return "```\n" + text + "```\n"; };
  const size_t before = readme.find(block(stock));
  ASSERT_NE(before, std::string::npos) << "docs/modern-invocation.md lacks sample/stock.txt as it is";
  EXPECT_NE(readme.find(block(r.out), before + stock.size()), std::string::npos)
      << "The documented result differs; run tools/readme_example.py BUILD_DIR. The tool gives:\n"
      << r.out;
  const auto fitted = runProcess(NARROWTAB_EXE, {"-o", "-", "-w", "40", "stock.txt"}, dir.path());
  ASSERT_EQ(fitted.exitCode, 0);
  const size_t intro = readme.find("The sample above after `narrowtab -w 40 sample/stock.txt`");
  ASSERT_NE(intro, std::string::npos) << "docs/modern-invocation.md lacks the example with -w";
  EXPECT_NE(readme.find(block(fitted.out), intro), std::string::npos)
      << "The documented result with -w differs; run tools/readme_example.py BUILD_DIR. The tool gives:\n"
      << fitted.out;
}

// The sample is narrowed, the result holds every property of the modern
// invocation, and a second run changes nothing.
TEST(ModernWholeRunResult, NarrowsAndIsStable) {
  const std::string& once = sampleResult();
  ASSERT_FALSE(once.empty());
  EXPECT_NE(once, Sample);
  EXPECT_LT(once.size(), Sample.size());
  const Violation v = checkReport(Sample, once, Encoding::Cp866);
  EXPECT_FALSE(v) << "property " << v.property << " at line " << v.line << ": " << v.what;
  TempDir dir;
  writeFile(dir.path() / "b.txt", once);
  const auto r = runProcess(NARROWTAB_EXE, {"-o", "-", "b.txt"}, dir.path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, once);
}

// -o naming the report itself by another path (./, a hard link, a symbolic
// link) is the report in place: its inode and links stay, the link stays a
// link, and no work file is left.
TEST(ModernWholeRunFiles, OutputThatIsTheReportIsInPlace) {
  struct Case {
    const char* name;
    const char* output;
  } cases[] = {{"dot slash", "./b.txt"}, {"hard link", "hard.txt"}, {"symbolic link", "sym.txt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path report = dir.path() / "b.txt";
    writeFile(report, Sample);
    ASSERT_EQ(link(report.c_str(), (dir.path() / "hard.txt").c_str()), 0);
    fs::create_symlink("b.txt", dir.path() / "sym.txt");
    struct stat before;
    ASSERT_EQ(stat(report.c_str(), &before), 0);
    const auto r = runProcess(NARROWTAB_EXE, {"-e", "cp866", "-o", c.output, "b.txt"}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    struct stat after;
    ASSERT_EQ(stat(report.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(readFile(report), sampleResult());
    EXPECT_EQ(readFile(dir.path() / "hard.txt"), sampleResult());
    EXPECT_TRUE(fs::is_symlink(dir.path() / "sym.txt"));
    EXPECT_EQ(listDir(dir.path()), (std::vector<std::string>{"b.txt", "hard.txt", "sym.txt"}));
  }
}

// In place the report keeps its own file: its inode, mode and hard links.
// A new -o file gets the mode of a new file; a replaced one keeps its own.
TEST(ModernWholeRunFiles, InodeModeAndLinksStay) {
  TempDir dir;
  const fs::path report = dir.path() / "b.txt";
  writeFile(report, Sample);
  ASSERT_EQ(chmod(report.c_str(), 0640), 0);
  ASSERT_EQ(link(report.c_str(), (dir.path() / "link.txt").c_str()), 0);
  struct stat before;
  ASSERT_EQ(stat(report.c_str(), &before), 0);
  ASSERT_EQ(runProcess(NARROWTAB_EXE, {"-e", "cp866", "b.txt"}, dir.path()).exitCode, 0);
  struct stat after;
  ASSERT_EQ(stat(report.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(readFile(dir.path() / "link.txt"), sampleResult());

  writeFile(dir.path() / "old.txt", "old");
  ASSERT_EQ(chmod((dir.path() / "old.txt").c_str(), 0604), 0);
  ASSERT_EQ(runProcess(NARROWTAB_EXE, {"-o", "old.txt", "link.txt"}, dir.path()).exitCode, 0);
  ASSERT_EQ(runProcess(NARROWTAB_EXE, {"-o", "new.txt", "link.txt"}, dir.path()).exitCode, 0);
  struct stat st;
  ASSERT_EQ(stat((dir.path() / "old.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  ASSERT_EQ(stat((dir.path() / "new.txt").c_str(), &st), 0);
  const mode_t mask = umask(022);
  umask(mask);
  EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);
}

// A line of 20 MB, of table rows run together, of one cell, or of text, in
// UTF-8 and CP866: the run takes less than 128 MiB of address space (it
// took gigabytes once), leaves the file as it is and says why.
TEST(MemoryWholeRun, AHugeLineTakesBoundedMemory) {
  const size_t n = 20u << 20;
  std::string rows, cell, text(n, 'x');
  while (rows.size() < n) rows += "\u2502 a  \u2502 b  \u2502";
  cell = "\u2502" + std::string(n, ' ') + "\u2502";
  const std::string top = "\u250c\u2500\u2500\u2510\n", bottom = "\u2514\u2500\u2500\u2518\n";
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"rows", top + rows + "\n" + bottom},
      {"cell", top + cell + "\n" + bottom},
      {"text", text + "\n"},
      {"no line end", text},
      {"cp866 rows", "\xda\xc4\xbf\r\n" + std::string(n, '\xb3') + "\r\n\xc0\xc4\xd9\r\n"},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    TempDir dir;
    writeFile(dir.path() / "big.txt", bytes);
    const auto r =
        runProcess("/bin/bash", {"-c", "ulimit -v 131072; exec \"$0\" -v big.txt", NARROWTAB_EXE}, dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("is over 1 MiB, left as it is"), std::string::npos) << r.err;
    EXPECT_TRUE(readFile(dir.path() / "big.txt") == bytes);
  }
}

// --diff of the CP866 sample, applied by patch to a UTF-8 copy of it, gives
// the result in UTF-8; its + lines are the result's changed lines.
TEST(ModernWholeRunFiles, DiffAppliesToAUtf8Copy) {
  TempDir dir;
  writeFile(dir.path() / "b.txt", Sample);
  const auto d = runProcess(NARROWTAB_EXE, {"--diff", "b.txt"}, dir.path());
  ASSERT_EQ(d.exitCode, 0) << d.err;
  EXPECT_EQ(readFile(dir.path() / "b.txt"), Sample);
  writeFile(dir.path() / "d.patch", d.out);
  writeFile(dir.path() / "u.txt", testing::cp866ToUtf8(Sample));
  const auto p = runProcess("/usr/bin/patch", {"-s", "u.txt", "d.patch"}, dir.path());
  ASSERT_EQ(p.exitCode, 0) << p.out << p.err;
  EXPECT_EQ(readFile(dir.path() / "u.txt"), testing::cp866ToUtf8(sampleResult()));
}

// -r walks a tree: every report under it narrowed, every other file (and
// anything hidden or reached through a link) byte for byte, the summary
// counting right; a second run changes nothing.
TEST(ModernWholeRunFiles, RecursiveWalksATree) {
  TempDir dir;
  const fs::path t = dir.path() / "tree";
  fs::create_directories(t / "b" / "c");
  fs::create_directories(t / ".hidden");
  writeFile(t / "a.txt", Sample);
  writeFile(t / "b" / "notes.txt", NoTable);
  writeFile(t / "b" / "c" / "z.txt", Sample);
  writeFile(t / "b" / "c" / "tree.txt", readFile(Layouts / "not_reports" / "tree_listing.txt"));
  writeFile(t / ".hidden" / "h.txt", Sample);
  writeFile(t / ".dot.txt", Sample);
  fs::create_symlink("a.txt", t / "link.txt");
  const auto r = runProcess(NARROWTAB_EXE, {"-r", "-v", "tree"}, dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err,
            "tree/a.txt: 1 table, 69 -> 51 columns\n"
            "tree/b/notes.txt: no table\n"
            "tree/b/c/tree.txt: no table\n"
            "tree/b/c/z.txt: 1 table, 69 -> 51 columns\n"
            "4 files, 2 narrowed, 2 without a table, 0 failed\n");
  EXPECT_EQ(readFile(t / "a.txt"), sampleResult());
  EXPECT_EQ(readFile(t / "b" / "c" / "z.txt"), sampleResult());
  EXPECT_EQ(readFile(t / "b" / "notes.txt"), NoTable);
  EXPECT_EQ(readFile(t / ".hidden" / "h.txt"), Sample);
  EXPECT_EQ(readFile(t / ".dot.txt"), Sample);
  EXPECT_TRUE(fs::is_symlink(t / "link.txt"));
  const auto again = runProcess(NARROWTAB_EXE, {"-r", "--check", "tree"}, dir.path());
  EXPECT_EQ(again.exitCode, 0) << again.err;
}

// -o through a symbolic link writes the file it reaches and keeps the link;
// a link that reaches nothing is an error that names it.
TEST(ModernWholeRunFiles, OutputThroughASymbolicLink) {
  TempDir dir;
  writeFile(dir.path() / "b.txt", Sample);
  fs::create_directory(dir.path() / "out");
  writeFile(dir.path() / "out" / "target.txt", "old");
  fs::create_symlink("out/target.txt", dir.path() / "link.txt");
  const auto r = runProcess(NARROWTAB_EXE, {"-o", "link.txt", "b.txt"}, dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link.txt"));
  EXPECT_EQ(readFile(dir.path() / "out" / "target.txt"), sampleResult());
  EXPECT_EQ(listDir(dir.path() / "out"), std::vector<std::string>{"target.txt"});
  fs::create_symlink("out/none.txt", dir.path() / "dangling.txt");
  fs::permissions(dir.path() / "out", fs::perms(0555));
  const auto d = runProcess(NARROWTAB_EXE, {"-o", "dangling.txt", "b.txt"}, dir.path());
  fs::permissions(dir.path() / "out", fs::perms(0755));
  EXPECT_EQ(d.exitCode, 1);
  EXPECT_EQ(d.err, "narrowtab: b.txt: dangling.txt: No such file or directory; the report is unchanged\n");
  EXPECT_TRUE(fs::is_symlink(dir.path() / "dangling.txt"));
  EXPECT_EQ(listDir(dir.path() / "out"), std::vector<std::string>{"target.txt"});
}

// -o onto a FIFO writes into it, as a shell's > would: it stays a FIFO, no
// file is made beside it, and its reader gets the result.
TEST(ModernWholeRunFiles, OutputIntoAFifo) {
  TempDir dir;
  writeFile(dir.path() / "b.txt", Sample);
  ASSERT_EQ(mkfifo((dir.path() / "out").c_str(), 0600), 0);
  std::string got;
  std::thread reader([&] {
    std::ifstream in(dir.path() / "out", std::ios::binary);
    got.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  });
  const auto r = runProcess(NARROWTAB_EXE, {"-o", "out", "b.txt"}, dir.path());
  reader.join();
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(got, sampleResult());
  EXPECT_TRUE(fs::is_fifo(dir.path() / "out"));
  EXPECT_EQ(listDir(dir.path()), (std::vector<std::string>{"b.txt", "out"}));
  EXPECT_EQ(readFile(dir.path() / "b.txt"), Sample);
}

// A pipe by its name (a FIFO here, as <(cmd) and /dev/stdin are) is read
// once, as - is: its result goes to standard output, nothing is left. A
// directory is refused before it is read.
TEST(ModernWholeRunFiles, APipeByItsNameIsReadAsStandardInputIs) {
  TempDir dir;
  TempDir tmp;
  ASSERT_EQ(mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
  std::thread writer([&] {
    std::ofstream out(dir.path() / "fifo", std::ios::binary);
    out << Sample;
  });
  const auto r = runProcess(NARROWTAB_EXE, {"-v", "fifo"}, dir.path(), {"LC_ALL=C", "TMPDIR=" + tmp.path().string()});
  writer.join();
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, sampleResult());
  EXPECT_EQ(r.err, "fifo: 1 table, 69 -> 51 columns\n");
  EXPECT_EQ(listDir(tmp.path()), std::vector<std::string>{});
  fs::create_directory(dir.path() / "folder");
  const auto d = runProcess(NARROWTAB_EXE, {"-e", "cp866", "folder"}, dir.path());
  EXPECT_EQ(d.exitCode, 1);
  EXPECT_EQ(d.err, "narrowtab: folder: Is a directory (use -r)\n");
  EXPECT_EQ(listDir(dir.path()), (std::vector<std::string>{"fifo", "folder"}));
}

}  // namespace
}  // namespace narrowtab
