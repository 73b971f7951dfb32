// Whole runs of the real executable on inputs that are hard to get right:
// each gets its own answer, loses nothing, leaves no other file behind,
// and every line it writes ends in CR LF.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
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
  std::optional<std::string> output;  // none: the file unchanged
  std::string err = NoTableUtf8;      // standard error when the file is unchanged
  int exitCode = 0;
};

std::string tooLong(int line) { return "Строка " + std::to_string(line) + " длиннее 1500 знаков: файл не изменён"; }
std::string zeroByte(int line) { return "В строке " + std::to_string(line) + " нулевой байт: файл не изменён"; }

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class HardInput : public ::testing::TestWithParam<Case> {};

TEST_P(HardInput, GetsItsAnswer) {
  const Case& c = GetParam();
  TempDir dir;
  writeFile(dir.path() / "r.txt", c.input);
  const auto r = runProcess(NARROWTAB_EXE, {"r.txt"}, dir.path(), Env);
  EXPECT_EQ(r.exitCode, c.output ? 0 : c.exitCode);
  EXPECT_EQ(r.out, "");
  const std::string got = readFile(dir.path() / "r.txt");
  if (c.output) {
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(got, *c.output) << testing::utf8(got);
    EXPECT_TRUE(endsEveryLineInCrLf(got));
  } else {
    EXPECT_EQ(r.err, c.err);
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
  // Lines up to 1500 bytes are rewritten whole; a longer one anywhere stops
  // the run with the report as it was, naming the line.
  for (size_t n : {1499, 1500}) {
    const std::string len = std::to_string(n);
    const std::string line(n, 'x');
    out.push_back({"LineOf" + len + "BeforeTheTable", line + "\r\n" + Table, line + "\r\n" + NarrowTable});
    out.push_back({"LineOf" + len + "AfterTheTable", Table + line, NarrowTable + line + "\r\n"});
    out.push_back({"LineOf" + len + "InTheTable", tableWithLongLine(n), narrowTableWithLongLine(n)});
  }
  const std::string longLine(1501, 'x');
  out.push_back({"LineOf1501BeforeTheTable", longLine + "\r\n" + Table, std::nullopt, tooLong(1), 65});
  out.push_back({"LineOf1501AfterTheTable", Table + longLine, std::nullopt, tooLong(9), 65});
  out.push_back({"LineOf1501InTheTable", tableWithLongLine(1501), std::nullopt, tooLong(5), 65});
  out.push_back({"LineOf1501WithoutATable", "no table\r\n" + longLine + "\r\n", std::nullopt});
  // Notes a script appended with LF line ends: to the line layer one line.
  std::string notes;
  for (int i = 1; i <= 50; ++i) notes += "note " + std::to_string(i) + ": checked by the night run\n";
  out.push_back({"LfNotesPastTheLimit", Table + notes, std::nullopt, tooLong(9), 65});
  out.push_back({"LfNotesWithinTheLimit", Table + "a\nb\nc\n", NarrowTable + "a\nb\nc\n\r\n"});
  // A zero byte loses what follows it; zero bytes that only pad do not.
  out.push_back({"ZeroByteAfterTheTable", Table + std::string("abc\0def\r\n", 9), std::nullopt, zeroByte(9), 65});
  out.push_back({"ZeroByteInTheTable", crlfLines({"T", "┌──┬──┐"}) + std::string("\0x\r\n", 4) + Table, std::nullopt,
                 zeroByte(3), 65});
  out.push_back({"ZeroPaddingAfterTheTable", Table + std::string("abc\0\0\0\r\n", 8), NarrowTable + "abc\r\n"});
  out.push_back({"ZeroByteWithoutATable", std::string("abc\0def\r\n", 9), std::nullopt});
  // A long line that holds a zero byte too gets the long-line message.
  out.push_back(
      {"LongLineWithAZeroByte", Table + std::string(1, '\0') + longLine + "\r\n", std::nullopt, tooLong(9), 65});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Inputs, HardInput, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

// Random bytes. Without a ┌ byte there is no table and the file is left as
// it was; with a table after them (and no Ctrl-Z to end the text first, nor
// a zero byte or a length that would cut a line) the table is found and rewritten, one
// line for each line read, each made of bytes of its own line, in order.
TEST(HardInputBinary, RandomBytes) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    for (bool withTable : {false, true}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + (withTable ? ", then a table" : ""));
      std::mt19937 random(seed);
      std::string input(20000, '\0');
      for (size_t i = 0; i < input.size(); ++i) {
        char& b = input[i];
        b = static_cast<char>(random() & 0xFF);
        if (b == '\xDA' || b == '\x1A' || (withTable && b == '\0')) b = ' ';
        // Nor a line so long that it would be cut.
        if (withTable && i % 1000 == 999) b = '\r';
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

// Anything but a regular file is refused at the open with ESPIPE, before
// anything is read or created: a FIFO with no writer at once, without
// waiting for one; standard input fed by a pipe; a device.
TEST(HardInputName, NotARegularFileFailsAtTheOpen) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
  const std::string refused = "Runtime error 029 at 0001:0010.\r\n";
  const auto start = std::chrono::steady_clock::now();
  const auto fifo = runProcess(NARROWTAB_EXE, {"fifo"}, dir.path());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(fifo.exitCode, ESPIPE);
  EXPECT_EQ(fifo.out, refused);
  EXPECT_EQ(fifo.err, "");

  const auto piped = runProcess("/bin/sh", {"-c", "printf 'T\\r\\n' | \"$0\" /dev/stdin", NARROWTAB_EXE}, dir.path());
  EXPECT_EQ(piped.exitCode, ESPIPE);
  EXPECT_EQ(piped.out, refused);

  const auto device = runProcess(NARROWTAB_EXE, {"/dev/null"}, dir.path());
  EXPECT_EQ(device.exitCode, ESPIPE);
  EXPECT_EQ(device.out, refused);
  EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"fifo"});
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
