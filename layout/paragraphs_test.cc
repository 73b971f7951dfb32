#include "layout/paragraphs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/decode_text.h"

namespace narrowtab {
namespace {

// E empty, O outside (o: starts a run of them; F and f for a run that
// follows the table above), T table (t: starts one).
std::string roles(const std::vector<std::string>& lines) {
  ParagraphTracker tracker;
  std::string out;
  for (const std::string& l : lines) {
    switch (tracker.next(testing::decodeUtf8Line(l))) {
      case LineRole::Empty:
        out += 'E';
        break;
      case LineRole::Outside:
        if (tracker.followsTable()) {
          out += tracker.startsOutsideRun() ? 'f' : 'F';
        } else {
          out += tracker.startsOutsideRun() ? 'o' : 'O';
        }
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

// Under the bottom of a box, a line of words over a column of its verticals
// (or past its right end) is free text: it and the rest of the paragraph
// follow the table as outside lines. Above the bottom, or a line of aligned
// pieces, or a single word, stays in the table; pieces of which one is a
// signature blank are free text.
TEST(Paragraphs, FreeTextUnderTheBoxEndsTheTable) {
  const std::vector<std::string> box = {"┌────┬────┐", "│ a  │ b  │", "└────┴────┘"};
  struct Case {
    const char* what;
    std::vector<std::string> after;
    const char* roles;
  };
  const Case cases[] = {
      {"a caption over a vertical", {"  amounts in EUR"}, "tTTf"},
      {"words past the right end", {"          see the note"}, "tTTf"},
      {"the rest of the paragraph follows", {"  amounts in EUR", "Total  10"}, "tTTfF"},
      {"a box in the rest starts another table", {"  amounts in EUR", "│c│"}, "tTTft"},
      {"words within one cell", {"  a b"}, "tTTT"},
      {"aligned pieces", {"Total    10"}, "tTTT"},
      {"a single word", {"Indexes:"}, "tTTT"},
      {"another box after the words", {"  amounts in EUR", "", "│c│"}, "tTTfEt"},
      {"a signature line of several pieces", {"Got  ___  (Lee)"}, "tTTf"},
      {"two low lines are no signature blank", {"Got  __  (Lee)"}, "tTTT"},
      {"a signature blank beside a box character", {"Got  ___  ─"}, "tTTT"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = box;
    lines.insert(lines.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(roles(lines), c.roles) << c.what;
  }
  // Under a row without a frame on its left, a line of words from left of
  // its first vertical over it; not a line right of that vertical.
  const std::vector<std::string> open = {" id │ name │ note", "────┼──────┼─────", "  1 │ Lee  │ x"};
  const Case underOpen[] = {
      {"a footer over the first vertical", {"  \"pkey\" btree (id)"}, "tTTf"},
      {"a word within the first column", {"Indexes:"}, "tTTT"},
      {"words right of the first vertical", {"      more of the name"}, "tTTT"},
      {"under a rule between rows", {"────┼──────┼─────", "  \"pkey\" btree (id)"}, "tTTTT"},
  };
  for (const Case& c : underOpen) {
    std::vector<std::string> lines = open;
    lines.insert(lines.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(roles(lines), c.roles) << c.what;
  }
  // Above the bottom of the box, words are a row of the table.
  EXPECT_EQ(roles({"┌────┬────┐", "│ a  │ b  │", "├────┼────┤", "  amounts in EUR", "│ c  │ d  │"}), "tTTTT");
  // A kept candidate ends the same way, its free text kept with it.
  ParagraphTracker tracker;
  std::string kept;
  for (const std::string& l : {box[0], box[1], box[2], std::string("  amounts in EUR")}) {
    LineRole role = tracker.next(testing::decodeUtf8Line(l), 7, 99);
    kept += role == LineRole::Outside ? (tracker.kept() ? 'k' : tracker.followsTable() ? 'f' : 'o') : 'T';
  }
  EXPECT_EQ(kept, "kkkk");
}

TEST(Paragraphs, AsciiLookalikesMakeNoTable) { EXPECT_EQ(roles({"+---+", "| a |", "+---+"}), "oOO"); }

}  // namespace
}  // namespace narrowtab
