// The engine on reports made the way real programs print them, one layout
// kind a file: layout/testdata/NAME.txt (CP866, CR LF) and the result it must
// give, NAME.out.txt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "layout/narrow_report.h"
#include "layout/property_checker.h"
#include "testing/check_report.h"
#include "testing/narrow_in_memory.h"
#include "testing/recode.h"
#include "testing/string_streams.h"

namespace narrowtab {
namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

using Narrowed = testing::NarrowedReport;

Narrowed narrow(const std::string& report, Encoding encoding = Encoding::Auto, uint32_t width = 0) {
  return testing::narrowInMemory(report, encoding, width);
}

// What a violation says, for a failure message.
std::string describe(const Violation& v) {
  return "property " + std::to_string(v.property) + " at line " + std::to_string(v.line) + ": " + v.what;
}

// Where the draft checked out, what was written from it is the result, and
// its plan the plan.
void expectDraftAgrees(const Narrowed& run) {
  if (!run.draftHeld) return;
  EXPECT_EQ(run.draftBytes, run.bytes);
  ASSERT_EQ(run.draftPlan.tables.size(), run.plan.tables.size());
  for (size_t i = 0; i < run.plan.tables.size(); ++i) {
    EXPECT_EQ(run.draftPlan.tables[i].firstLine, run.plan.tables[i].firstLine);
    EXPECT_EQ(run.draftPlan.tables[i].lineCount, run.plan.tables[i].lineCount);
    EXPECT_EQ(run.draftPlan.tables[i].widthBefore, run.plan.tables[i].widthBefore);
    EXPECT_EQ(run.draftPlan.tables[i].widthAfter, run.plan.tables[i].widthAfter);
  }
  EXPECT_EQ(run.draftPlan.rounds.size(), run.plan.rounds.size());
}

class Golden : public ::testing::TestWithParam<const char*> {
 protected:
  std::string path(const char* suffix) const {
    return std::string(NARROWTAB_ENGINE_TESTDATA) + "/" + GetParam() + suffix;
  }
};

TEST_P(Golden, Cp866CrLf) {
  std::string report = readFile(path(".txt"));
  std::string expected = readFile(path(".out.txt"));
  Narrowed run = narrow(report);
  EXPECT_EQ(run.plan.encoding, Encoding::Cp866);
  EXPECT_TRUE(changesReport(run.plan));
  EXPECT_EQ(run.bytes, expected);
  expectDraftAgrees(run);
  Violation v = checkReport(report, run.bytes, Encoding::Cp866);
  EXPECT_FALSE(v) << describe(v);
  Narrowed again = narrow(run.bytes);
  EXPECT_FALSE(changesReport(again.plan));
  EXPECT_EQ(again.bytes, run.bytes);
}

TEST_P(Golden, Utf8LfCopyGivesTheSameResult) {
  std::string report = testing::crlfToLf(testing::cp866ToUtf8(readFile(path(".txt"))));
  std::string expected = testing::crlfToLf(testing::cp866ToUtf8(readFile(path(".out.txt"))));
  Narrowed run = narrow(report);
  EXPECT_EQ(run.plan.encoding, Encoding::Utf8);
  EXPECT_EQ(run.bytes, expected);
  expectDraftAgrees(run);
  Violation v = checkReport(report, run.bytes, Encoding::Utf8);
  EXPECT_FALSE(v) << describe(v);
  EXPECT_FALSE(changesReport(narrow(run.bytes).plan));
}

// Every CR LF written CR CR LF, as some DOS programs end their lines: the
// same tables, the same result, each line end kept.
TEST_P(Golden, CrCrLfLineEndsGiveTheSameResult) {
  auto crcrlf = [](const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
  };
  const std::string report = crcrlf(readFile(path(".txt")));
  Narrowed run = narrow(report);
  EXPECT_EQ(run.bytes, crcrlf(readFile(path(".out.txt"))));
  Violation v = checkReport(report, run.bytes, Encoding::Cp866);
  EXPECT_FALSE(v) << describe(v);
  EXPECT_FALSE(changesReport(narrow(run.bytes).plan));
}

// The same report in CP437, CP850 and KOI8-R, asked for by name, gives the
// same result in that encoding (where it has the report's box characters;
// letters it lacks are question marks in both).
TEST_P(Golden, OtherSingleByteEncodingsGiveTheSameResult) {
  const std::string report = readFile(path(".txt"));
  const std::string expected = readFile(path(".out.txt"));
  for (Encoding encoding : {Encoding::Cp437, Encoding::Cp850, Encoding::Koi8r}) {
    std::optional<std::string> in = testing::cp866To(encoding, report);
    std::optional<std::string> out = testing::cp866To(encoding, expected);
    if (!in || !out) continue;  // it lacks a box character of the report
    SCOPED_TRACE(static_cast<int>(encoding));
    Narrowed run = narrow(*in, encoding);
    EXPECT_EQ(run.bytes, *out);
    Violation v = checkReport(*in, run.bytes, encoding);
    EXPECT_FALSE(v) << describe(v);
  }
}

// A report, a width, and the result it must give: NAME.txt of the layouts
// above, the result in RESULT (relative to the layouts' folder). Each table
// wider than the width is either within it (fits) or at its narrowest.
struct WidthCase {
  const char* name;
  const char* report;
  uint32_t width;
  const char* result;
  bool fits;
};

void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.name; }

const WidthCase WidthCases[] = {
    // Exactly as wide as its widest table: nothing changes.
    {"AlreadyFits", "several_tables", 55, "several_tables.txt", true},
    // The first table narrowed to the width, its cells keeping what it does
    // not need; the second, already within it, as it is; the title follows.
    {"SomeNarrowingOfOneTable", "double_frames", 45, "width/double_frames.w45.out.txt", true},
    // Spanning headings: the cells with the most room give first.
    {"SomeNarrowingUnderSpanningHeadings", "spanning_heading", 64, "width/spanning_heading.w64.out.txt", true},
    // The indentation counts towards the width.
    {"SomeNarrowingOfAnIndentedTable", "indented_table", 42, "width/indented_table.w42.out.txt", true},
    // Only the narrowest result fits: the width is its width.
    {"OnlyTheNarrowestFits", "boxed_heading_data", 44, "boxed_heading_data.out.txt", true},
    // A time sheet's day cells, all of one width: they come out of one width,
    // give or take a column.
    {"EqualCellsNarrowEvenly", "time_sheet", 100, "width/time_sheet.w100.out.txt", true},
    // Too narrow a width: the narrowest result, and the table is reported.
    {"CannotFit", "title_alignment", 30, "title_alignment.out.txt", false},
};

class GoldenWidth : public ::testing::TestWithParam<WidthCase> {
 protected:
  static std::string file(const std::string& name) { return std::string(NARROWTAB_ENGINE_TESTDATA) + "/" + name; }
};

TEST_P(GoldenWidth, Cp866CrLfAndUtf8Lf) {
  const WidthCase& c = GetParam();
  std::string report = readFile(file(std::string(c.report) + ".txt"));
  std::string expected = readFile(file(c.result));
  for (Encoding encoding : {Encoding::Cp866, Encoding::Utf8}) {
    SCOPED_TRACE(encoding == Encoding::Cp866 ? "CP866, CR LF" : "UTF-8, LF");
    std::string in = encoding == Encoding::Cp866 ? report : testing::crlfToLf(testing::cp866ToUtf8(report));
    std::string out = encoding == Encoding::Cp866 ? expected : testing::crlfToLf(testing::cp866ToUtf8(expected));
    Narrowed run = narrow(in, Encoding::Auto, c.width);
    EXPECT_EQ(run.plan.encoding, encoding);
    EXPECT_EQ(run.bytes, out);
    EXPECT_EQ(changesReport(run.plan), out != in);  // a report that fits is not rewritten at all
    Violation v = checkReport(in, run.bytes, encoding, c.width);
    EXPECT_FALSE(v) << describe(v);
    bool fits = true;
    for (const TableSummary& t : run.plan.tables) fits = fits && t.widthAfter <= c.width;
    EXPECT_EQ(fits, c.fits);
    Narrowed again = narrow(run.bytes, Encoding::Auto, c.width);
    EXPECT_FALSE(changesReport(again.plan));
    EXPECT_EQ(again.bytes, run.bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, GoldenWidth, ::testing::ValuesIn(WidthCases),
                         [](const ::testing::TestParamInfo<WidthCase>& info) { return std::string(info.param.name); });

// Every width from one below the narrowest result to one past the report's
// widest table: each table within the width, or at its narrowest when it
// cannot be; every property, none narrowed past the width; a second run with
// the same width changes nothing.
TEST_P(Golden, EveryWidth) {
  std::string report = readFile(path(".txt"));
  Narrowed narrowest = narrow(report);
  uint32_t low = UINT32_MAX, high = 0;
  for (const TableSummary& t : narrowest.plan.tables) {
    low = std::min(low, t.widthAfter);
    high = std::max(high, t.widthBefore);
  }
  ASSERT_LT(low, high);
  int held = 0;
  for (uint32_t width = low - 1; width <= high + 1; ++width) {
    SCOPED_TRACE("width " + std::to_string(width));
    Narrowed run = narrow(report, Encoding::Auto, width);
    held += run.draftHeld ? 1 : 0;
    Violation v = checkReport(report, run.bytes, Encoding::Cp866, width);
    EXPECT_FALSE(v) << describe(v);
    ASSERT_EQ(run.plan.tables.size(), narrowest.plan.tables.size());
    for (size_t i = 0; i < run.plan.tables.size(); ++i) {
      const TableSummary& t = run.plan.tables[i];
      if (t.widthBefore <= width) {
        EXPECT_EQ(t.widthAfter, t.widthBefore) << "table " << i;
      } else if (narrowest.plan.tables[i].widthAfter <= width) {
        EXPECT_EQ(t.widthAfter, width) << "table " << i;
      } else {
        EXPECT_EQ(t.widthAfter, narrowest.plan.tables[i].widthAfter) << "table " << i;
      }
    }
    expectDraftAgrees(run);
    Narrowed again = narrow(run.bytes, Encoding::Auto, width);
    EXPECT_FALSE(changesReport(again.plan));
    EXPECT_EQ(again.bytes, run.bytes);
  }
  // The draft of a width holds at some width, and gives the plan's result there.
  EXPECT_GT(held, 0);
}

std::string narrowedWith(const std::string& report, uint32_t width, bool transcode) {
  NarrowOptions options;
  options.width = width;
  options.transcode = transcode;
  testing::StringSource in(report, 4093);
  const ReportPlan plan = planReport(in, options);
  EXPECT_EQ(plan.through, transcode ? Encoding::Cp866 : Encoding::Auto);
  testing::StringSink out;
  writeReport(in, plan, out);
  testing::StringSource again(report, 1000);
  ResultSource result(again, plan);
  std::string read;
  uint8_t buf[777];
  result.rewind();
  while (size_t n = result.read(buf, sizeof buf)) read.append(reinterpret_cast<const char*>(buf), n);
  EXPECT_EQ(read, out.bytes());
  return out.bytes();
}

// A UTF-8 report of characters CP866 has is narrowed through CP866: the
// result is the one narrowing it as UTF-8 gives, with and without a width,
// with a byte-order mark or none, and as --diff reads it.
TEST_P(Golden, Utf8ThroughCp866GivesWhatUtf8Gives) {
  const std::string utf8 = testing::crlfToLf(testing::cp866ToUtf8(readFile(path(".txt"))));
  for (const std::string& report : {utf8, "\xEF\xBB\xBF" + utf8}) {
    for (uint32_t width : {0u, 30u, 60u}) {
      SCOPED_TRACE("width " + std::to_string(width));
      EXPECT_EQ(narrowedWith(report, width, true), narrowedWith(report, width, false));
    }
  }
}

// Per line of a CP866 report, the blanks between text and a vertical
// beside it, each counted up to `most`, left to right.
std::vector<std::vector<uint32_t>> blanksBesideDividers(const std::string& report, uint32_t most) {
  std::vector<std::vector<uint32_t>> lines;
  std::istringstream in(report);
  DecodedLine line;
  for (std::string text; std::getline(in, text);) {
    line.decode(reinterpret_cast<const uint8_t*>(text.data()), text.size(), Encoding::Cp866, false);
    const std::vector<Glyph>& g = line.glyphs();
    std::vector<uint32_t> gaps;
    for (size_t i = 0; i < g.size(); ++i) {
      if (g[i].cls != CharClass::Text && g[i].cls != CharClass::Vertical) continue;
      size_t j = i + 1;
      while (j < g.size() && g[j].cls == CharClass::Blank) ++j;
      if (j == g.size()) break;
      const CharClass a = g[i].cls, b = g[j].cls;
      if ((a == CharClass::Text && b == CharClass::Vertical) || (a == CharClass::Vertical && b == CharClass::Text)) {
        gaps.push_back(std::min<uint32_t>(static_cast<uint32_t>(j - i - 1), most));
      }
    }
    lines.push_back(gaps);
  }
  return lines;
}

// With -p N, no text touches a divider it did not touch before (and with
// -p 2 none has fewer than two blanks where it had two), every property
// holds with the padding, and a second run with the same padding changes
// nothing; with a width too.
TEST_P(Golden, PaddingKeepsBlanksBesideTheDividers) {
  const std::string report = readFile(path(".txt"));
  const Narrowed bare = narrow(report);
  for (uint8_t padding : {uint8_t{1}, uint8_t{2}}) {
    const std::vector<std::vector<uint32_t>> before = blanksBesideDividers(report, padding);
    for (uint32_t width : {0u, 50u}) {
      SCOPED_TRACE("padding " + std::to_string(padding) + ", width " + std::to_string(width));
      const Narrowed run = testing::narrowInMemory(report, Encoding::Auto, width, 4093, padding);
      EXPECT_EQ(blanksBesideDividers(run.bytes, padding), before);
      Violation v = checkReport(report, run.bytes, Encoding::Cp866, width, padding);
      EXPECT_FALSE(v) << describe(v);
      ASSERT_EQ(run.plan.tables.size(), bare.plan.tables.size());
      for (size_t i = 0; i < run.plan.tables.size(); ++i) {
        EXPECT_LE(run.plan.tables[i].widthAfter, run.plan.tables[i].widthBefore) << "table " << i;
      }
      const Narrowed again = testing::narrowInMemory(run.bytes, Encoding::Auto, width, 4093, padding);
      EXPECT_FALSE(changesReport(again.plan));
    }
  }
}

// The borders of a report's tables, in order: the lines that begin with a
// top-left corner once printer controls are passed.
std::vector<std::string> topBorders(const std::string& utf8) {
  std::vector<std::string> borders;
  std::istringstream in(utf8);
  for (std::string line; std::getline(in, line);) {
    const size_t at = line.find_first_not_of("\f\r");
    if (at != std::string::npos && line.compare(at, 3, "┌") == 0) borders.push_back(line.substr(at));
  }
  return borders;
}

// A table printed over three pages (a form feed and a page header before
// each page after the first, the heading repeated), each page's rows of
// other widths: every page comes out with the same columns, at every width.
TEST(Pages, EveryPageOfATableGetsTheSameColumns) {
  const std::string report =
      testing::crlfToLf(testing::cp866ToUtf8(readFile(std::string(NARROWTAB_ENGINE_TESTDATA) + "/three_pages.txt")));
  for (uint32_t width : {0u, 40u, 50u, 56u}) {
    SCOPED_TRACE("width " + std::to_string(width));
    const Narrowed run = narrow(report, Encoding::Auto, width);
    ASSERT_TRUE(changesReport(run.plan));
    const std::vector<std::string> borders = topBorders(run.bytes);
    ASSERT_EQ(borders.size(), 3u);
    EXPECT_EQ(borders[1], borders[0]);
    EXPECT_EQ(borders[2], borders[0]);
    EXPECT_LT(borders[0].size(), topBorders(report)[0].size());
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, Golden,
                         ::testing::Values("several_tables", "form_feed_repeat", "double_frames", "side_by_side_nested",
                                           "boxed_heading_data", "spanning_heading", "column_numbers",
                                           "narrow_totals_box", "title_alignment", "printer_control", "indented_table",
                                           "box_art_cells", "table_with_tree", "three_pages", "signature_paragraph",
                                           "right_edge", "title_block", "table_footer", "signature_lines", "code_box",
                                           "shell_table", "totals_box"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace narrowtab
