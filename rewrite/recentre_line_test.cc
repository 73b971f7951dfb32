#include "rewrite/recentre_line.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/report_text.h"

namespace narrowtab {
namespace {

using testing::cp866;
using testing::lineBufOf;
using testing::textOf;

TEST(HalfRounded, TiesGoToEven) {
  const uint32_t in[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 11, 19, 20, 25, 27, 35, 37, 80, 1499, 1500};
  const uint32_t want[] = {0, 0, 1, 2, 2, 2, 3, 4, 4, 6, 10, 10, 12, 14, 18, 18, 40, 750, 750};
  for (size_t i = 0; i < std::size(in); ++i) EXPECT_EQ(halfRounded(in[i]), want[i]) << in[i];
}

struct RecentreCase {
  const char* name;
  std::string line;  // CP866
  uint16_t rightCol;
  uint16_t cutCount;
  std::string want;
};

void PrintTo(const RecentreCase& c, std::ostream* os) { *os << c.name; }

std::string spaces(size_t n) { return std::string(n, ' '); }

const RecentreCase Cases[] = {
    // The worked example: rightCol 24, cutCount 4 (dropLimit 2).
    {"CentredTitle", cp866("      ОТЧЕТ ЗА МАРТ      "), 24, 4, cp866("   ОТЧЕТ ЗА МАРТ   ")},
    {"Empty", "", 24, 4, ""},
    {"FewTailTriplesShrinkEveryRun", cp866("Дата:     01.03       Подпись:      "), 24, 4,
     cp866("Дата:  01.03  Подпись:  ")},
    {"NoResetWithoutPause", cp866("Код   Сумма итого") + spaces(20), 24, 4, cp866("Код  Сумма итого") + spaces(18)},
    {"FortySpaces", spaces(40), 24, 4, spaces(34)},
    {"DropLimitZero", cp866("      ОТЧЕТ ЗА МАРТ      "), 24, 1, cp866("     ОТЧЕТ ЗА МАРТ     ")},
    {"DropLimitZeroNoTailTriples", cp866("a    b    c"), 3, 0, "a  b  c"},
    {"RunAcrossHalfLen", cp866("АБВГДЕЖ       ЗИК   "), 24, 4, cp866("АБВГДЕЖ  ЗИК  ")},
    {"LongLineAllRunsShrink", std::string("x").append(spaces(10)) + "y" + spaces(60) + "z", 24, 4, "x  y  z"},
    {"NoTripleUnchanged", "a  b  c", 24, 4, "a  b  c"},
    // The run that begins at rightCol itself is the third from the middle on:
    // more than halfRounded(cutCount), so the drops pause at the middle.
    {"TripleAtRightColCounts", "Signature   x     ", 14, 4, "Signature  x   "},
    {"TabsAreNotSpaces", "a\t\t\t\tb \t  \tc", 24, 4, "a\t\t\t\tb \t  \tc"},
};

class RecentreLineTest : public ::testing::TestWithParam<RecentreCase> {};

TEST_P(RecentreLineTest, DropsSpacesFromLongRuns) {
  const RecentreCase& c = GetParam();
  LineBuf out{};
  out.fill('#');  // not cleared between lines: the zero must end the line
  const size_t len = recentreLine(lineBufOf(c.line), c.rightCol, c.cutCount, out);
  EXPECT_EQ(textOf(out), c.want);
  EXPECT_EQ(len, c.want.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, RecentreLineTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same short title comes out differently after a line of 40 letters and
// after a line of 40 spaces, whose bytes stay past its end.
TEST(RecentreLine, ShortLineCountsBytesEarlierLinesLeft) {
  const std::string title = spaces(6) + cp866("ОТЧЕТ ЗА МАРТ");
  for (const auto& [earlier, want] : {std::pair{std::string(40, 'W'), spaces(2) + cp866("ОТЧЕТ ЗА МАРТ")},
                                      std::pair{spaces(40), spaces(3) + cp866("ОТЧЕТ ЗА МАРТ")}}) {
    LineBuf lb = lineBufOf(earlier);
    std::copy(title.begin(), title.end(), lb.begin());
    lb[title.size()] = 0;
    LineBuf out{};
    recentreLine(lb, 24, 4, out);
    EXPECT_EQ(textOf(out), want);
  }
}

TEST(IsTripleBlankAt, StopsAtTheEndOfTheBuffer) {
  LineBuf lb{};
  lb.fill(' ');
  lb[MaxLineLen] = 0;
  EXPECT_TRUE(isTripleBlankAt(lb, MaxLineLen - 3));
  EXPECT_FALSE(isTripleBlankAt(lb, MaxLineLen - 2));
  lb[MaxLineLen] = ' ';
  EXPECT_TRUE(isTripleBlankAt(lb, MaxLineLen - 2));
  EXPECT_FALSE(isTripleBlankAt(lb, MaxLineLen - 1));
}

}  // namespace
}  // namespace narrowtab
