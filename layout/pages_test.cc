#include "layout/pages.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "layout/paragraphs.h"

namespace narrowtab {
namespace {

// For each table start of the report (every candidate is taken for a table,
// but those whose first line ends in a blank, which draw none): whether it
// continues the table before.
std::vector<bool> joins(const std::string& report) {
  PageJoiner pages;
  ParagraphTracker tracker;
  DecodedLine line;
  std::vector<bool> out;
  std::istringstream in(report);
  uint64_t number = 0;
  bool notATable = false;
  for (std::string text; std::getline(in, text);) {
    const auto* body = reinterpret_cast<const uint8_t*>(text.data());
    line.decode(body, text.size(), Encoding::Utf8, ++number == 1);
    tracker.next(line, number);
    if (tracker.startsTable() && notATable) pages.notATable();
    LineView view{body, text.size(), body + text.size(), 0, number};
    pages.addLine(view, line, tracker.startsTable());
    if (tracker.startsTable()) {
      out.push_back(pages.continues());
      notATable = !text.empty() && text.back() == ' ';
    }
  }
  return out;
}

const std::string Box = "┌──┬──┐\n│a │b │\n└──┴──┘\n";
const std::string Other = "┌───┬─┐\n│a  │b│\n└───┴─┘\n";

struct JoinCase {
  const char* name;
  std::string report;
  std::vector<bool> joins;
};

class PageJoins : public ::testing::TestWithParam<JoinCase> {};

TEST_P(PageJoins, AreFound) { EXPECT_EQ(joins(GetParam().report), GetParam().joins); }

INSTANTIATE_TEST_SUITE_P(
    Cases, PageJoins,
    ::testing::Values(
        JoinCase{"FormFeedOnTheBorder", Box + "\f" + Box + "\f" + Box, {false, true, true}},
        JoinCase{"FormFeedAndAPageHeader", Box + "\f    Лист 2\n" + Box, {false, true}},
        JoinCase{"OtherColumnsAfterAFormFeed", Box + "\f" + Other, {false, false}},
        // Without a form feed, a page header over the same first line.
        JoinCase{"PageHeaderWithoutAFormFeed", Box + "\n    - 2 -\n" + Box, {false, true}},
        // Two tables a blank line apart: no page between them.
        JoinCase{"BlankLineOnly", Box + "\n" + Box, {false, false}},
        // The same columns under another first line: a new table, not a page.
        JoinCase{"TitleOverAnotherBorder", Box + "\n  Итого\n" + "╔══╤══╗\n║a │b ║\n╚══╧══╝\n", {false, false}},
        // A candidate that draws no table comes between: nothing is joined over it.
        // A page that begins with its rows is not joined: it may draw no table.
        JoinCase{"RowsFirst", Box + "\f│x │  │\n\f" + Box, {false, false, false}},
        JoinCase{"NoTableBetween", Box + "\f┌──┬──┐ \n│a │b │\n\f" + Box, {false, true, false}}),
    [](const ::testing::TestParamInfo<JoinCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace narrowtab
