#include "layout/narrow_report.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "layout/property_checker.h"
#include "testing/check_report.h"
#include "testing/narrow_in_memory.h"
#include "testing/string_streams.h"

namespace narrowtab {
namespace {

using Result = testing::NarrowedReport;

Result narrow(const std::string& report, Encoding encoding = Encoding::Auto, size_t chunk = 1 << 16) {
  return testing::narrowInMemory(report, encoding, 0, chunk);
}

const char TwoTables[] =
    "    Title\n"
    "┌─────┬─────┐\n"
    "│ a   │   1 │\n"
    "└─────┴─────┘\n"
    "\n"
    "┌───┬──────┐\n"
    "│ b │  22  │\n"
    "└───┴──────┘\n";

TEST(NarrowReport, NoTableLeavesTheReportByteForByte) {
  for (const std::string& report : {std::string("plain text\r\n  with   gaps  \n\x1a\xff"), std::string(""),
                                    std::string("+---+\n| a |\n+---+\n"), std::string("\xff\xfe\x00\x01", 4)}) {
    Result r = narrow(report);
    EXPECT_TRUE(r.plan.tables.empty());
    EXPECT_FALSE(changesReport(r.plan));
    EXPECT_EQ(r.bytes, report);
  }
}

// Lines of box characters that draw no table, before, between and after
// tables, in the same paragraph as a title or after a form feed: kept as
// they are, and every table still narrowed, in the draft and in the plan.
TEST(NarrowReport, BoxCharactersThatDrawNoTableAreKeptAndTheTablesNarrowed) {
  const std::string report =
      "Итог ──► см. ниже\n"
      "├── счет 10\n"
      "\n"
      "┌────┬────┐\n"
      "│ a  │ b  │\n"
      "└────┴────┘\n"
      "\fsystemd─┬─cron\n"
      "        └─sshd\n"
      "┌────┬─────┐\n"
      "│ c  │  d  │\n"
      "└────┴─────┘\n"
      "\n"
      "│   └── 10.01\n";
  for (uint32_t width : {0u, 9u}) {
    SCOPED_TRACE(width);
    Result r = testing::narrowInMemory(report, Encoding::Auto, width);
    // The box under the process tree on the second page is kept with it.
    ASSERT_EQ(r.plan.tables.size(), 1u);
    EXPECT_EQ(r.plan.tables[0].firstLine, 4u);
    EXPECT_EQ(r.plan.tables[0].widthAfter, width == 0 ? 5u : 9u);
    EXPECT_FALSE(checkReport(report, r.bytes, Encoding::Utf8, width));
    const std::string kept = "Итог ──► см. ниже\n├── счет 10\n\n";
    EXPECT_EQ(r.bytes.substr(0, kept.size()), kept);
    EXPECT_NE(r.bytes.find("\n\fsystemd─┬─cron\n        └─sshd\n┌────┬─────┐\n│ c  │  d  │\n└────┴─────┘\n"),
              std::string::npos)
        << r.bytes;
    if (width == 0) {
      EXPECT_NE(r.bytes.find("\n┌─┬─┐\n│a│b│\n└─┴─┘\n\f"), std::string::npos) << r.bytes;
    }
    EXPECT_TRUE(r.bytes.ends_with("\n\n│   └── 10.01\n")) << r.bytes;
  }
}

TEST(NarrowReport, PlansEveryTable) {
  Result r = narrow(TwoTables);
  EXPECT_EQ(r.plan.encoding, Encoding::Utf8);
  ASSERT_EQ(r.plan.tables.size(), 2u);
  EXPECT_EQ(r.plan.tables[0].firstLine, 2u);
  EXPECT_EQ(r.plan.tables[0].lineCount, 3u);
  EXPECT_EQ(r.plan.tables[0].widthBefore, 13u);
  EXPECT_EQ(r.plan.tables[1].firstLine, 6u);
  EXPECT_EQ(r.plan.tables[1].widthBefore, 12u);
  EXPECT_TRUE(changesReport(r.plan));
  EXPECT_EQ(r.bytes,
            "Title\n"
            "┌─┬─┐\n"
            "│a│1│\n"
            "└─┴─┘\n"
            "\n"
            "┌─┬──┐\n"
            "│b│22│\n"
            "└─┴──┘\n");
  ReportSummary s = summarize(r.plan);
  EXPECT_EQ(s.tables, 2u);
  EXPECT_EQ(s.widestBefore, 13u);
  EXPECT_EQ(s.widestAfter, 6u);
  EXPECT_EQ(r.plan.tables[0].widthAfter, 5u);
  EXPECT_EQ(r.plan.tables[1].widthAfter, 6u);
}

// The same result whatever the size of the reads.
TEST(NarrowReport, ReadsOfAnySize) {
  std::string expected = narrow(TwoTables).bytes;
  for (size_t chunk : {size_t{1}, size_t{3}, size_t{7}})
    EXPECT_EQ(narrow(TwoTables, Encoding::Auto, chunk).bytes, expected);
}

TEST(NarrowReport, LineEndsPrefixAndTailStay) {
  std::string report = "\x1b@\x0f┌───┐\r\n│ a │\r└───┘\n│ b │\x1a rest\r\n";
  Result r = narrow(report);
  EXPECT_EQ(r.bytes, "\x1b@\x0f┌─┐\r\n│a│\r└─┘\n│b│\x1a rest\r\n");
}

TEST(NarrowReport, TableWithATabStaysAsItIs) {
  std::string report = "┌─────┐\n│ a\t  │\n└─────┘\n\n┌───┐\n│ b │\n└───┘\n";
  Result r = narrow(report);
  ASSERT_EQ(r.plan.tables.size(), 2u);
  ASSERT_EQ(r.plan.rounds.size(), 1u);
  EXPECT_EQ(r.plan.rounds[0][0].mode, TableMode::AsIs);
  EXPECT_NE(r.plan.rounds[0][1].mode, TableMode::AsIs);
  EXPECT_EQ(r.bytes, "┌─────┐\n│ a\t  │\n└─────┘\n\n┌─┐\n│b│\n└─┘\n");
}

TEST(NarrowReport, EncodingAsAsked) {
  // Read as CP866, the UTF-8 bytes of these box characters are letters: no table.
  std::string report = "┌───┐\n│ a │\n└───┘\n";
  Result r = narrow(report, Encoding::Cp866);
  EXPECT_EQ(r.plan.encoding, Encoding::Cp866);
  EXPECT_FALSE(changesReport(r.plan));
  EXPECT_EQ(r.bytes, report);
}

TEST(NarrowReport, InvalidUtf8BytesStayAndTakeAColumn) {
  std::string report = "┌────┐\n│ \xff  │\n└────┘\n";
  Result r = narrow(report, Encoding::Utf8);
  EXPECT_EQ(r.bytes, "┌─┐\n│\xff│\n└─┘\n");
  EXPECT_FALSE(checkReport(report, r.bytes, Encoding::Utf8));
}

TEST(NarrowReport, WideCharactersCountTwoColumns) {
  std::string report = "┌──────┐\n│ 中文 │\n│ abcd │\n└──────┘\n";
  Result r = narrow(report);
  EXPECT_EQ(r.bytes, "┌────┐\n│中文│\n│abcd│\n└────┘\n");
}

TEST(NarrowReport, OneMegabyteLine) {
  std::string wide(1 << 20, 'x');
  std::string report = "┌───┐\n│ a │\n└───┘\n\n" + wide + "\n";
  Result r = narrow(report);
  EXPECT_EQ(r.bytes, "┌─┐\n│a│\n└─┘\n\n" + wide + "\n");
  // Inside a table too: a line of nearly a megabyte of blanks, a vertical at
  // its end.
  std::string blanks(DecodedLine::MaxDecodedBytes - 16, ' ');
  report = "┌───┐\n│ a │" + blanks + "│\n└───┘\n";
  r = narrow(report);
  EXPECT_EQ(r.bytes, "┌─┐\n│a│ │\n└─┘\n");
}

// A table with a line longer than DecodedLine::MaxDecodedBytes is left as it
// is, and so is the run of outside lines such a line is in; the others are
// narrowed.
TEST(NarrowReport, ALineOverTheBoundKeepsItsTableAsItIs) {
  const std::string blanks(DecodedLine::MaxDecodedBytes + 1, ' ');
  const std::string long_table = "┌───┐\n│ a │" + blanks + "│\n└───┘\n";
  const std::string long_text = "    " + std::string(DecodedLine::MaxDecodedBytes, 'x') + "\n";
  const std::string report = long_table + "\n┌───┐\n│ b │\n└───┘\n\n" + long_text;
  for (Encoding e : {Encoding::Utf8, Encoding::Auto}) {
    Result r = testing::narrowInMemory(report, e, 0);
    EXPECT_EQ(r.bytes, long_table + "\n┌─┐\n│b│\n└─┘\n\n" + long_text);
    EXPECT_FALSE(checkReport(report, r.bytes, Encoding::Utf8));
  }
  const std::string cp866 =
      "\xda\xc4\xbf\r\n\xb3" + std::string(DecodedLine::MaxDecodedBytes + 1, 'a') + "\xb3\r\n\xc0\xc4\xd9\r\n";
  EXPECT_EQ(testing::narrowInMemory(cp866, Encoding::Cp866, 0).bytes, cp866);
}

// A CP866 table of boxed rows and, now and then, an unboxed row or a row one
// column wider than the rest, between two borders.
std::string unevenTable(std::mt19937& rng) {
  std::vector<uint32_t> dividers;
  uint32_t c = rng() % 3;
  for (int k = 0, n = 2 + static_cast<int>(rng() % 4); k < n; ++k, c += 3 + rng() % 8) dividers.push_back(c);
  const uint32_t width = dividers.back() + 1;
  auto border = [&](char corner) {
    std::string s(width, '\xc4');
    for (uint32_t d : dividers) s[d] = corner;
    return s.substr(dividers.front());
  };
  std::string r = std::string(rng() % 12, ' ') + "Title\r\n" + border('\xc2') + "\r\n";
  for (int i = 0, n = 2 + static_cast<int>(rng() % 8); i < n; ++i) {
    std::string s(width + (rng() % 6 == 0 ? 1 : 0), ' ');
    if (rng() % 5 != 0) {
      for (uint32_t d : dividers) s[d] = '\xb3';
    }
    for (int p = 0, m = 1 + static_cast<int>(rng() % 4); p < m; ++p) {
      const uint32_t at = rng() % s.size();
      for (uint32_t k = at; k < at + 1 + rng() % 4 && k < s.size(); ++k) {
        if (s[k] == ' ') s[k] = '5';
      }
    }
    r += s + "\r\n";
  }
  return r + border('\xc1') + "\r\n";
}

// Every width from the floor's to the table's own: the table fits it, and a
// wider width never gives a narrower table (where rungs of the narrowing
// fail their check, the ones past them are not taken first).
TEST(NarrowReport, AWiderWidthNeverGivesANarrowerTable) {
  std::mt19937 rng(24);
  for (int n = 0; n < 1500; ++n) {
    const std::string report = unevenTable(rng);
    Result floor = testing::narrowInMemory(report, Encoding::Cp866, 0);
    if (floor.plan.tables.empty()) continue;
    const TableSummary& t = floor.plan.tables[0];
    uint32_t previous = 0;
    for (uint32_t width = t.widthAfter; width <= t.widthBefore + 1; ++width) {
      Result r = testing::narrowInMemory(report, Encoding::Cp866, width);
      const uint32_t got = r.plan.tables[0].widthAfter;
      ASSERT_LE(got, width) << n << ": -w " << width;
      ASSERT_GE(got, previous) << n << ": -w " << width << " narrower than -w " << width - 1;
      previous = got;
    }
  }
}

TEST(NarrowReport, ByteOrderMarkStays) {
  std::string report = "\xEF\xBB\xBF┌───┐\n│ a │\n└───┘\n";
  Result r = narrow(report);
  EXPECT_EQ(r.plan.encoding, Encoding::Utf8);
  EXPECT_EQ(r.bytes, "\xEF\xBB\xBF┌─┐\n│a│\n└─┘\n");
}

}  // namespace
}  // namespace narrowtab

namespace narrowtab {
namespace {

// A table's next page whose box turns out to draw no table (the marks of a
// diff before its border) is kept as it is; the first page is narrowed as a
// table of its own. Pages whose boxes differ below their first lines (a
// vertical out of the box) cannot be narrowed as one: each is narrowed on
// its own.
TEST(NarrowReport, PagesThatCannotGoTogetherAreNarrowedApart) {
  const std::string page = "┌────┬────┐\n│ a  │ b  │\n└────┴────┘\n";
  const std::string narrowed = "┌─┬─┐\n│a│b│\n└─┴─┘\n";
  const std::string diffPage = "\f┌────┬────┐\n+│ c  │ d  │\n└────┴────┘\n";
  const std::string outOfBox = "\f┌────┬────┐\n│ c  │ d  │\n└────┴────┘\n│\n";
  struct Case {
    std::string report, result;
  } cases[] = {
      {page + "\f" + page, narrowed + "\f" + narrowed},
      {page + diffPage, narrowed + diffPage},
      {page + outOfBox, narrowed + "\f┌─┬─┐\n│c│d│\n└─┴─┘\n│\n"},
  };
  for (const Case& c : cases) {
    const testing::NarrowedReport r = testing::narrowInMemory(c.report);
    EXPECT_EQ(r.bytes, c.result) << c.report;
    if (r.draftHeld) {
      EXPECT_EQ(r.draftBytes, r.bytes) << c.report;  // a draft that holds is the plan
    }
    EXPECT_FALSE(checkReport(c.report, r.bytes, Encoding::Utf8));
    const testing::NarrowedReport within = testing::narrowInMemory(c.report, Encoding::Auto, 7);
    EXPECT_NE(within.bytes, c.report);
    EXPECT_FALSE(checkReport(c.report, within.bytes, Encoding::Utf8, 7));
  }
}

}  // namespace
}  // namespace narrowtab

namespace narrowtab {
namespace {

// The draft reads a UTF-8 report through the code page its first piece
// suggests; where a character past that piece has no byte there (a wide
// glyph, a character of neither code page), the guess gives way and the
// draft is read as UTF-8: the same result as the plan, that character kept.
TEST(NarrowReport, ADraftOnAWrongGuessOfTheCodePageGivesThePlansResult) {
  std::string table = "┌────┬────┐\n";
  while (table.size() < (size_t{1} << 17)) table += "│ а  │ б  │\n";
  for (const std::string& late : {std::string("表"), std::string("é")}) {
    const std::string report = table + "│ " + late + " │ б  │\n└────┴────┘\n";
    const testing::NarrowedReport r = testing::narrowInMemory(report);
    ASSERT_TRUE(changesReport(r.plan));
    EXPECT_EQ(r.plan.through, Encoding::Auto);  // neither code page has both alphabets
    EXPECT_NE(r.bytes.find(late), std::string::npos);
    ASSERT_TRUE(r.draftHeld);
    EXPECT_EQ(r.draftBytes, r.bytes);
    EXPECT_EQ(r.draftPlan.through, r.plan.through);
  }
}

}  // namespace
}  // namespace narrowtab
