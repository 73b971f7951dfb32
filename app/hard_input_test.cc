// Whole runs of the real executable on inputs that are hard to get right:
// each gets its own answer, loses nothing, leaves no other file behind,
// and every line it writes ends in CR LF.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "testing/line_split.h"
#include "testing/report_text.h"
#include "testing/run_process.h"

namespace narrowtab {
namespace {

namespace fs = std::filesystem;
using testing::cp866;
using testing::crlfLines;
using testing::endsEveryLineInCrLf;
using testing::listDir;
using testing::readFile;
using testing::runProcess;
using testing::TempDir;
using testing::writeFile;

const std::string NoTableUtf8 = "В файле нет таблицы";
const std::vector<std::string> Env = {"LC_ALL=C.UTF-8"};

struct Case {
  std::string name;
  std::string input;
  std::optional<std::string> output;  // none: no table, the file unchanged
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class HardInput : public ::testing::TestWithParam<Case> {};

TEST_P(HardInput, GetsItsAnswer) {
  const Case& c = GetParam();
  TempDir dir;
  writeFile(dir.path() / "r.txt", c.input);
  const auto r = runProcess(NARROWTAB_EXE, {"r.txt"}, dir.path(), Env);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");
  const std::string got = readFile(dir.path() / "r.txt");
  if (c.output) {
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(got, *c.output) << testing::utf8(got);
    EXPECT_TRUE(endsEveryLineInCrLf(got));
  } else {
    EXPECT_EQ(r.err, NoTableUtf8);
    EXPECT_EQ(got, c.input);
  }
  EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"r.txt"});
}

// A header line and two body lines fill the three grid rows; the bottom
// border and an empty line close the table.
const std::string Table = crlfLines({"T", "┌──┬──┐", "│a │b │", "├──┼──┤", "│c │d │", "│e │f │", "└──┴──┘", ""});
const std::string NarrowTable = crlfLines({"T", "┌─┬─┐", "│a│b│", "├─┼─┤", "│c│d│", "│e│f│", "└─┴─┘", ""});

// A table with a body line of `n` bytes: a note stands after its right
// border.
std::string tableWithLongLine(size_t n) {
  return crlfLines({"T", "┌──┬──┐", "│a │b │", "├──┼──┤"}) + cp866("│c │d │") + std::string(n - 7, 'y') + "\r\n" +
         crlfLines({"│e │f │", "└──┴──┘"});
}
std::string narrowTableWithLongLine(size_t n) {
  return crlfLines({"T", "┌─┬─┐", "│a│b│", "├─┼─┤"}) + cp866("│c│d│") +
         std::string(std::min<size_t>(n, 1500) - 7, 'y') + "\r\n" + crlfLines({"│e│f│", "└─┴─┘"});
}

// Two columns, the right border at column `rightCol`.
std::string wideTable(size_t rightCol) {
  const size_t k = 10;
  const std::string rest(rightCol - k - 4, ' ');
  std::string rule;
  for (size_t i = 0; i < rightCol - k - 2; ++i) rule += "─";
  std::string left;
  for (size_t i = 0; i < k; ++i) left += "─";
  return crlfLines({"Title", "┌" + left + "┬" + rule + "┐", "│ a" + std::string(k - 2, ' ') + "│ b" + rest + "│",
                    "├" + left + "┼" + rule + "┤", "│ 1" + std::string(k - 2, ' ') + "│ 2" + rest + "│",
                    "└" + left + "┴" + rule + "┘"});
}

std::vector<Case> cases() {
  std::vector<Case> out = {
      {"Empty", "", std::nullopt},
      {"OneCr", "\r", std::nullopt},
      // The same report in UTF-8: its box characters are other bytes.
      {"Utf8Report", "Отчет\r\n┌──┬──┐\r\n│а │б │\r\n├──┼──┤\r\n└──┴──┘\r\n", std::nullopt},
      // The table's right corner at the last column a line can hold: as
      // narrow as the same table drawn narrow.
      {"RightCol1499", wideTable(1499), crlfLines({"Title", "┌─┬─┐", "│a│b│", "├─┼─┤", "│1│2│", "└─┴─┘"})},
      {"RightCol20", wideTable(20), crlfLines({"Title", "┌─┬─┐", "│a│b│", "├─┼─┤", "│1│2│", "└─┴─┘"})},
      // The top border has no ┐ of its own: the scan finds the one a title
      // left further right. The border keeps only its own bytes.
      {"RightCornerLeftByAnEarlierLine",
       crlfLines({"abcdefg┐", "┌──┬──", "│a │b  │", "├──┼───┤", "│c │d  │", "└──┴───┘"}),
       crlfLines({"abcdefg┐", "┌─┬─", "│a│b│", "├─┼─┤", "│c│d│", "└─┴─┘"})},
  };
  for (size_t n : {1499, 1500, 1501}) {
    const std::string len = std::to_string(n);
    const std::string kept(std::min<size_t>(n, 1500), 'x');
    out.push_back(
        {"LineOf" + len + "BeforeTheTable", std::string(n, 'x') + "\r\n" + Table, kept + "\r\n" + NarrowTable});
    out.push_back({"LineOf" + len + "AfterTheTable", Table + std::string(n, 'x'), NarrowTable + kept + "\r\n"});
    out.push_back({"LineOf" + len + "InTheTable", tableWithLongLine(n), narrowTableWithLongLine(n)});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Inputs, HardInput, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

// Random bytes. Without a ┌ byte there is no table and the file is left as
// it was; with a table after them (and no Ctrl-Z to end the text first) the
// table is found and rewritten, one line for each line read, each made of
// bytes of its own line, in order.
TEST(HardInputBinary, RandomBytes) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    for (bool withTable : {false, true}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + (withTable ? ", then a table" : ""));
      std::mt19937 random(seed);
      std::string input(20000, '\0');
      for (char& b : input) {
        b = static_cast<char>(random() & 0xFF);
        if (b == '\xDA' || b == '\x1A') b = ' ';
      }
      if (withTable) input += "\r\n" + Table;
      TempDir dir;
      writeFile(dir.path() / "r.bin", input);
      const auto r = runProcess(NARROWTAB_EXE, {"r.bin"}, dir.path(), Env);
      EXPECT_EQ(r.exitCode, 0);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"r.bin"});
      const std::string got = readFile(dir.path() / "r.bin");
      if (!withTable) {
        EXPECT_EQ(r.err, NoTableUtf8);
        EXPECT_EQ(got, input);
        continue;
      }
      EXPECT_EQ(r.err, "");
      const auto in = testing::linesAsRead(input);
      const auto out = testing::linesWritten(got);
      ASSERT_TRUE(out.has_value());
      ASSERT_EQ(out->size(), in.size());
      for (size_t i = 0; i < in.size(); ++i) EXPECT_TRUE(testing::isSubsequence((*out)[i], in[i])) << "line " << i + 1;
      EXPECT_NE(got, input);
    }
  }
}

TEST(HardInputName, DirectoryFailsAtTheOpen) {
  TempDir dir;
  fs::create_directory(dir.path() / "folder");
  const auto r = runProcess(NARROWTAB_EXE, {"folder"}, dir.path());
  EXPECT_EQ(r.exitCode, EISDIR);
  EXPECT_EQ(r.out, "Runtime error 021 at 0001:0010.\r\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"folder"});
  EXPECT_TRUE(fs::is_empty(dir.path() / "folder"));
}

// The whole name is used: a long one that the system takes names the file
// it names; one that it refuses fails at the open, nothing touched.
TEST(HardInputName, LongNames) {
  TempDir dir;
  fs::path deep;
  for (char c : {'p', 'q', 'r', 's'}) deep /= std::string(100, c);
  fs::create_directories(dir.path() / deep);
  const fs::path longName = deep / std::string(250, 'n');
  ASSERT_GT(longName.string().size(), 600u);
  writeFile(dir.path() / longName, Table);
  writeFile(dir.path() / "in.txt", Table);

  const auto ok = runProcess(NARROWTAB_EXE, {longName.string()}, dir.path());
  EXPECT_EQ(ok.exitCode, 0);
  EXPECT_EQ(ok.out + ok.err, "");
  EXPECT_EQ(readFile(dir.path() / longName), NarrowTable);

  std::string tooLongPath;
  while (tooLongPath.size() < 5000) tooLongPath += "./";
  for (const std::string& name : {(deep / std::string(300, 'n')).string(), tooLongPath + "in.txt"}) {
    const auto r = runProcess(NARROWTAB_EXE, {name}, dir.path());
    EXPECT_EQ(r.exitCode, ENAMETOOLONG);
    EXPECT_EQ(r.out, "Runtime error 036 at 0001:0010.\r\n");
    EXPECT_EQ(r.err, "");
  }
  EXPECT_EQ(readFile(dir.path() / "in.txt"), Table);
  EXPECT_EQ(listDir(dir.path()), (std::vector<std::string>{"in.txt", std::string(100, 'p')}));
  EXPECT_EQ(listDir(dir.path() / deep), std::vector<std::string>{std::string(250, 'n')});
}

}  // namespace
}  // namespace narrowtab
