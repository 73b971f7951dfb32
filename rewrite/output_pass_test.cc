#include "rewrite/output_pass.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/report_text.h"

namespace narrowtab {
namespace {

using testing::cp866;
using testing::crlfLines;
using testing::utf8;

// Runs the analysis and the output pass in memory and returns what the
// output pass wrote.
std::string rewrite(const std::string& report) {
  testing::Fixture f(report);
  EXPECT_TRUE(f.analyse());
  return f.writeResult();
}

// Each table line is compacted by the row its place in the table chooses:
// ┌, ├ and └ at column 0 do not move to the next row.
TEST(WriteWorkFile, ChoosesTheGridRowOfEachLine) {
  const std::string out = rewrite(crlfLines({"┌──────┬─────┐", "│Код   │Сумма│", "│ Вид  │ руб │", "├──────┼─────┤",
                                             "│1     │  150│", "│22    │   20│", "│3     │    7│", "└──────┴─────┘"}));
  EXPECT_EQ(utf8(out), utf8(crlfLines({"┌───┬─────┐", "│Код│Сумма│", "│Вид│ руб │", "├───┼─────┤", "│1  │  150│",
                                       "│22 │   20│", "│3  │    7│", "└───┴─────┘"})));
}

// A line beginning with ┌ inside the table fills a grid row but does not
// advance the output pass, like the top border line: the line after it is
// compacted by the ┌ line's row, and every later line one row behind.
TEST(WriteWorkFile, BoxCornerAtColumnZeroKeepsTheRow) {
  const std::string out =
      rewrite(crlfLines({"┌───────┬─────┐", "│     BB│     │", "┌───────┬─────┐", "│     A │     │", "├───────┼─────┤",
                         "│       │CCC  │", "│    CCC│     │", "└───────┴─────┘"}));
  EXPECT_EQ(utf8(out), utf8(crlfLines({"┌───┬───┐", "│ BB│   │", "┌───┬───┐", "│ A │   │", "├───┼───┤", "│   │C  │",
                                       "│CCC│   │", "└───┴───┘"})));
}

// The top border line of an indented table does not advance the row either,
// so the header and the amounts keep their letters and digits.
TEST(WriteWorkFile, IndentedTopBorderKeepsTheRow) {
  const std::string out =
      rewrite(crlfLines({"Report", "  ┌──────┬──────────┐", "  │ Name │   Amount │", "  ├──────┼──────────┤",
                         "  │ Ann  │ 56976.72 │", "  │ Bob  │    10.00 │", "  └──────┴──────────┘", ""}));
  EXPECT_EQ(utf8(out), utf8(crlfLines({"Report", "┌────┬────────┐", "│Name│ Amount │", "├────┼────────┤",
                                       "│Ann │56976.72│", "│Bob │  10.00 │", "└────┴────────┘", ""})));
}

// Line counts do not wrap: 70,000 lines of the same length above the table,
// and a table of 70,000 lines with signatures under it.
TEST(WriteWorkFile, ReportsOfMoreThan65535Lines) {
  std::string lead;
  for (int i = 0; i < 70000; ++i) lead += "Line of the same length x\r\n";
  const std::string table =
      crlfLines({"┌─────┬─────┐", "│ A   │ B   │", "├─────┼─────┤", "│ 1   │ 2   │", "└─────┴─────┘"});
  const std::string tableOut = crlfLines({"┌─┬─┐", "│A│B│", "├─┼─┤", "│1│2│", "└─┴─┘"});
  EXPECT_EQ(rewrite(lead + table), lead + tableOut);

  std::string body;
  std::string bodyOut;
  for (int i = 0; i < 70000; ++i) {
    body += cp866("│ 1   │ 2   │") + "\r\n";
    bodyOut += cp866("│1│2│") + "\r\n";
  }
  const std::string head = crlfLines({"T", "┌─────┬─────┐", "│ A   │ B   │", "├─────┼─────┤"});
  const std::string headOut = crlfLines({"T", "┌─┬─┐", "│A│B│", "├─┼─┤"});
  const std::string tail = crlfLines({"└─────┴─────┘", "", "Signed:     x"});
  const std::string tailOut = crlfLines({"└─┴─┘", "", "Signed:  x"});
  EXPECT_EQ(rewrite(head + body + tail), headOut + bodyOut + tailOut);
}

}  // namespace
}  // namespace narrowtab
