#include "layout/paragraphs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/decode_text.h"

namespace narrowtab {
namespace {

// E empty, O outside (o: starts a run of them), T table (t: starts one).
std::string roles(const std::vector<std::string>& lines) {
  ParagraphTracker tracker;
  std::string out;
  for (const std::string& l : lines) {
    switch (tracker.next(testing::decodeUtf8Line(l))) {
      case LineRole::Empty:
        out += 'E';
        break;
      case LineRole::Outside:
        out += tracker.startsOutsideRun() ? 'o' : 'O';
        break;
      case LineRole::Table:
        out += tracker.startsTable() ? 't' : 'T';
        break;
    }
  }
  return out;
}

TEST(Paragraphs, TableRunsFromTheFirstVerticalToTheParagraphEnd) {
  EXPECT_EQ(roles({"Title", "Sub", "┌─┐", "│a│", "└─┘", "  101  x", "Total", "", "Sign"}), "oOtTTTTEo");
}

TEST(Paragraphs, FormFeedStartsAnotherTable) {
  EXPECT_EQ(roles({"│a│", "└─┘", "\f┌─┐", "│b│"}), "tTtT");
  EXPECT_EQ(roles({"Page 1", "\fPage 2", "│b│"}), "oot");
}

TEST(Paragraphs, EmptyLinesEndParagraphs) { EXPECT_EQ(roles({"│a│", "   ", "│b│", "\t", "\f", "│c│"}), "tEtEEt"); }

TEST(Paragraphs, AsciiLookalikesMakeNoTable) { EXPECT_EQ(roles({"+---+", "| a |", "+---+"}), "oOO"); }

}  // namespace
}  // namespace narrowtab
