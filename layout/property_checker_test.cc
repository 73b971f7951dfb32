#include "layout/property_checker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "testing/check_report.h"
#include "testing/recode.h"

namespace narrowtab {
namespace {

struct BrokenCase {
  const char* name;
  std::string before;
  std::string after;
  int property;
  uint64_t line;
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class CatchesViolation : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(CatchesViolation, OfEachProperty) {
  const BrokenCase& c = GetParam();
  Violation v = checkReport(c.before, c.after, Encoding::Utf8);
  EXPECT_EQ(v.property, c.property) << v.what;
  EXPECT_EQ(v.line, c.line) << v.what;
}

const char Box[] = "┌───┬───┐\n│ a │ b │\n└───┴───┘\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, CatchesViolation,
    ::testing::Values(
        BrokenCase{"NothingBroken", Box, "┌──┬──┐\n│a │b │\n└──┴──┘\n", 0, 0},
        BrokenCase{"LostACharacter", Box, "┌───┬───┐\n│ a │   │\n└───┴───┘\n", 1, 2},
        BrokenCase{"ChangedACharacter", Box, "┌───┬───┐\n│ a │ c │\n└───┴───┘\n", 1, 2},
        BrokenCase{"ChangedALineEnd", Box, "┌──┬──┐\r\n│a │b │\n└──┴──┘\n", 1, 1},
        BrokenCase{"LostTheLastLineEnd", Box, "┌──┬──┐\n│a │b │\n└──┴──┘", 1, 3},
        BrokenCase{"ChangedTheTail",
                   std::string(Box) + "\x1a"
                                      "x",
                   "┌──┬──┐\n│a │b │\n└──┴──┘\n\x1a"
                   "y",
                   1, 0},
        BrokenCase{"ChangedThePrefix", "\x1b@┌───┐\n│ a │\n└───┘\n",
                   "\x1b"
                   "E┌──┐\n│a │\n└──┘\n",
                   1, 1},
        BrokenCase{"ShearedAVertical", Box, "┌───┬───┐\n│a │ b │\n└───┴───┘\n", 2, 2},
        BrokenCase{"DataRowLeftItsCell", std::string(Box) + "      y\n", "┌──┬──┐\n│a │b │\n└──┴──┘\n  y\n", 2, 4},
        BrokenCase{"AlignedAmountsNoLonger", "┌───────┐\n│ x     │\n└───────┘\n    12.50\n   103.00\n",
                   "┌──────┐\n│ x    │\n└──────┘\n   12.50\n   103.00\n", 2, 5},
        BrokenCase{"NotNarrowed", Box, Box, 3, 1},
        BrokenCase{"WordsJoined", "┌─────┐\n│ab cd│\n└─────┘\n", "┌────┐\n│abcd│\n└────┘\n", 4, 2},
        BrokenCase{"WordSplit", "┌─────┐\n│abcd │\n└─────┘\n", "┌─────┐\n│ab cd│\n└─────┘\n", 4, 2},
        BrokenCase{"EmptyCellWent", "┌─┬─┐\n│ │a│\n└─┴─┘\n", "┌┬─┐\n││a│\n└┴─┘\n", 4, 1},
        BrokenCase{"TwoBlanksBetweenTextBecameOne", "┌───────┐\n│ab   cd│\n└───────┘\n", "┌─────┐\n│ab cd│\n└─────┘\n",
                   4, 2},
        BrokenCase{"CentredTitleStayed", "     Title\n┌─────────────┐\n│ a           │\n└─────────────┘\n",
                   "     Title\n┌─┐\n│a│\n└─┘\n", 5, 1},
        BrokenCase{"LeftEdgeLineMoved", "  Name\n  ┌───┐\n  │ a │\n  └───┘\n", "Name\n  ┌─┐\n  │a│\n  └─┘\n", 5, 1},
        BrokenCase{"RuleNoLongerSpans", "═════\n┌───┐\n│ a │\n└───┘\n", "══\n┌─┐\n│a│\n└─┘\n", 5, 1}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// A title centred over a table is still centred when it moves with it.
TEST(Checker, AcceptsACentredTitleThatFollows) {
  EXPECT_FALSE(checkReport("     Title\n┌─────────────┐\n│ a           │\n└─────────────┘\n", "Title\n┌─┐\n│a│\n└─┘\n",
                           Encoding::Utf8));
}

// A table line and what a round might make of it: filler taken out in the
// same columns as on its neighbours, now and then out of one cell only, a
// character lost or changed.
std::pair<std::string, std::string> randomPair(std::mt19937& rng, const std::vector<uint32_t>& dividers,
                                               const std::vector<uint32_t>& cut) {
  uint32_t width = dividers.back() + 1 + rng() % 3;
  std::string before(width, ' ');
  bool boxed = rng() % 4 != 0;
  bool rule = boxed && rng() % 6 == 0;
  if (rule) {
    for (uint32_t c = dividers.front(); c <= dividers.back(); ++c) before[c] = '\xC4';
  }
  if (boxed) {
    for (uint32_t d : dividers) before[d] = rule ? '\xC5' : '\xB3';
  }
  if (!rule) {
    for (int p = 0, n = 1 + static_cast<int>(rng() % 4); p < n; ++p) {
      uint32_t at = rng() % width;
      for (uint32_t c = at; c < at + 1 + rng() % 5 && c < width; ++c) {
        if (before[c] == ' ') before[c] = rng() % 2 ? '\xA0' : '4';
      }
    }
  }
  std::string after;
  int odd = static_cast<int>(rng() % 10);
  for (uint32_t c = 0; c < width; ++c) {
    bool filler = before[c] == ' ' || before[c] == '\xC4';
    bool gone = filler && std::find(cut.begin(), cut.end(), c) != cut.end();
    if (odd == 0 && filler && rng() % 8 == 0) gone = !gone;   // out of one cell only, or kept
    if (odd == 1 && !filler && rng() % 20 == 0) gone = true;  // a character lost
    if (!gone) after += before[c];
  }
  if (odd == 2 && !after.empty()) after[rng() % after.size()] = '7';
  return {before, after};
}

// Pairs of repeated layouts checked from what they left, against every
// pair checked whole: the same verdicts, extents and filler runs; and the
// same verdicts where the line after is decoded only when addUndecoded
// cannot do without it, with and without the number of a walk's drop (one
// for each pair of the pool, as a walk numbers them).
TEST(TableChecker, RememberedLayoutsGiveTheWholeCheckVerdicts) {
  std::mt19937 rng(866);
  TableChecker remembering(true), whole(false), undecoded(true), byDrop(true);
  // The same text in UTF-8, decoded glyph by glyph: lines of one-column
  // glyphs checked from their classes give what their glyphs give.
  TableChecker glyphs(false);
  DecodedLine b8, a8;
  int checkedUndecoded = 0, checkedByDrop = 0;
  uint64_t walkDrops = 0;
  DecodedLine b, a;
  int violations = 0, pages = 0;
  std::vector<std::pair<std::string, std::string>> pool;
  uint64_t firstDrop = 0;
  bool failed = true;
  constexpr int Tables = 2500;
  for (int table = 0; table < Tables; ++table) {
    // One table in four is the next page of the one before that passed: the
    // same lines, what was learnt of them kept, as the walk keeps its drops.
    const bool fresh = failed || rng() % 4 != 0;
    if (!fresh) {
      remembering.nextPage();
      whole.nextPage();
      glyphs.nextPage();
      undecoded.nextPage();
      byDrop.nextPage();
    } else {
      remembering.reset();
      whole.reset();
      glyphs.reset();
      undecoded.reset();
      byDrop.reset();
      pool.clear();
    }
    // One or two sets of dividers (a second box, a heading split
    // differently), each with the columns its lines lose; one table in four
    // wider than two words of columns.
    std::vector<std::vector<uint32_t>> dividers(1 + rng() % 2), cuts(dividers.size());
    const uint32_t cellWidths = rng() % 4 == 0 ? 40 : 7;
    for (size_t d = 0; d < dividers.size() && pool.empty(); ++d) {
      uint32_t c = rng() % 3;
      for (int k = 0, n = 2 + static_cast<int>(rng() % 5); k < n; ++k, c += 2 + rng() % cellWidths) {
        dividers[d].push_back(c);
      }
      for (uint32_t col = dividers[d].front() + 1; col < dividers[d].back(); ++col) {
        if (rng() % 3 == 0) cuts[d].push_back(col);
      }
    }
    for (int i = 0, n = pool.empty() ? 1 + static_cast<int>(rng() % 8) : 0; i < n; ++i) {
      size_t d = rng() % dividers.size();
      pool.push_back(randomPair(rng, dividers[d], cuts[d]));
    }
    if (fresh) {
      firstDrop = walkDrops + 1;
      walkDrops += pool.size();
    }
    Violation vr, vw;
    for (int i = 0, n = 1 + static_cast<int>(rng() % 80); i < n && !vr && !vw; ++i) {
      const size_t which = rng() % pool.size();
      const auto& [before, after] = pool[which];
      b.decode(reinterpret_cast<const uint8_t*>(before.data()), before.size(), Encoding::Cp866, false);
      a.decode(reinterpret_cast<const uint8_t*>(after.data()), after.size(), Encoding::Cp866, false);
      LinePair p{reinterpret_cast<const uint8_t*>(before.data()), &b, reinterpret_cast<const uint8_t*>(after.data()),
                 &a, static_cast<uint64_t>(i + 1)};
      vr = remembering.addLine(p);
      vw = whole.addLine(p);
      SCOPED_TRACE(::testing::PrintToString(before) + " -> " + ::testing::PrintToString(after));
      const std::string before8 = testing::cp866ToUtf8(before), after8 = testing::cp866ToUtf8(after);
      b8.decode(reinterpret_cast<const uint8_t*>(before8.data()), before8.size(), Encoding::Utf8, false);
      a8.decode(reinterpret_cast<const uint8_t*>(after8.data()), after8.size(), Encoding::Utf8, false);
      const LinePair p8{reinterpret_cast<const uint8_t*>(before8.data()), &b8,
                        reinterpret_cast<const uint8_t*>(after8.data()), &a8, p.number};
      const Violation vg = glyphs.addLine(p8);
      ASSERT_EQ(vg.property, vw.property) << table << " " << vw.what;
      ASSERT_STREQ(vg.what, vw.what);
      LinePair bare{p.beforeBody, &b, p.afterBody, nullptr, p.number, after.size()};
      Violation vu;
      if (undecoded.addUndecoded(bare, vu)) {
        ++checkedUndecoded;
      } else {
        vu = undecoded.addLine(p);
      }
      ASSERT_EQ(vu.property, vw.property) << table << " " << vw.what;
      ASSERT_STREQ(vu.what, vw.what);
      LinePair numbered = bare;
      numbered.drop = firstDrop + which;
      Violation vc;
      if (byDrop.addUndecoded(numbered, vc)) {
        ++checkedByDrop;
      } else {
        numbered.after = &a;
        vc = byDrop.addLine(numbered);
      }
      ASSERT_EQ(vc.property, vw.property) << table << " " << vw.what;
      ASSERT_STREQ(vc.what, vw.what);
      ASSERT_EQ(vr.property, vw.property) << table << " " << vw.what;
      ASSERT_EQ(vr.line, vw.line);
      ASSERT_STREQ(vr.what, vw.what);
      if (vr) break;
    }
    failed = vr || vw;
    if (vr) {
      ++violations;
      continue;
    }
    if (!fresh) ++pages;
    EXPECT_EQ(remembering.finish(1).property, whole.finish(1).property);
    EXPECT_EQ(undecoded.finish(1).property, whole.finish(1).property);
    EXPECT_EQ(byDrop.finish(1).property, whole.finish(1).property);
    EXPECT_EQ(byDrop.extentAfter().left, whole.extentAfter().left);
    EXPECT_EQ(byDrop.extentAfter().right, whole.extentAfter().right);
    EXPECT_EQ(undecoded.extentAfter().left, whole.extentAfter().left);
    EXPECT_EQ(undecoded.extentAfter().right, whole.extentAfter().right);
    EXPECT_EQ(remembering.extentAfter().left, whole.extentAfter().left);
    EXPECT_EQ(remembering.extentAfter().right, whole.extentAfter().right);
    EXPECT_EQ(remembering.widthAfter(), whole.widthAfter());
    EXPECT_EQ(glyphs.finish(1).property, whole.finish(1).property);
    EXPECT_EQ(glyphs.extentAfter().left, whole.extentAfter().left);
    EXPECT_EQ(glyphs.extentAfter().right, whole.extentAfter().right);
    EXPECT_EQ(glyphs.widthAfter(), whole.widthAfter());
  }
  // Both kinds of table came up, and lines checked without their line after.
  EXPECT_GT(checkedUndecoded, 10000);
  EXPECT_GT(checkedByDrop, 10000);
  EXPECT_GT(violations, 100);
  EXPECT_GT(pages, 100);  // next pages that passed
  EXPECT_LT(violations, Tables * 19 / 20);
}

// The cells of one column of a table: where their text may stand, the
// columns they lose (one of a run of blanks now and then, or all of it),
// and whether they are rules.
struct CellShape {
  std::vector<bool> text;
  std::vector<uint32_t> cut;
  bool rule = false;
};

// One in twelve wider than a remembered cell's columns.
CellShape randomShape(std::mt19937& rng) {
  CellShape s;
  const uint32_t width = rng() % 12 == 0 ? 30 + rng() % 8 : rng() % 12;
  s.rule = rng() % 6 == 0;
  for (bool text = rng() % 2 != 0; s.text.size() < width; text = !text) {
    const uint32_t run = std::min<uint32_t>(text ? 1 + rng() % 4 : 3 + rng() % 4, width - s.text.size());
    if (!text && rng() % 8 == 0) {
      for (uint32_t c = 0; c < run; ++c) s.cut.push_back(static_cast<uint32_t>(s.text.size() + c));
    } else if (!text && rng() % 2 == 0) {
      s.cut.push_back(static_cast<uint32_t>(s.text.size() + rng() % run));
    }
    s.text.insert(s.text.end(), run, text);
  }
  return s;
}

// A cell of that shape and what a round might make of it: its text, here
// and there a blank instead, and the filler of its cut columns taken out;
// now and then a character changed, lost or added.
std::pair<std::string, std::string> randomCell(std::mt19937& rng, const CellShape& shape) {
  std::string before;
  for (bool text : shape.text) before += shape.rule ? '\xC4' : text && rng() % 5 != 0 ? "ab1.\xA0"[rng() % 5] : ' ';
  std::string after;
  for (uint32_t c = 0; c < before.size(); ++c) {
    const bool filler = before[c] == ' ' || before[c] == '\xC4';
    const bool gone = std::find(shape.cut.begin(), shape.cut.end(), c) != shape.cut.end();
    if (filler && gone) continue;
    if (!filler && rng() % 200 == 0) continue;  // a character lost
    after += before[c];
  }
  if (rng() % 100 == 0) after.insert(after.begin() + static_cast<std::ptrdiff_t>(rng() % (after.size() + 1)), ' ');
  if (rng() % 100 == 0 && !after.empty()) after[rng() % after.size()] = '7';
  if (rng() % 50 == 0) after += ' ';
  return {before, after};
}

// Boxed lines made of cells each of which came before, in new rows: checked
// from what their cells left, against every pair checked whole: the same
// verdicts, extents, widths and columns that could go. Each cell comes from
// a few of its column's, the text before the first vertical and after the
// last among them; in one table in ten a vertical now and then changes.
TEST(TableChecker, CellsHadBeforeGiveTheWholeCheckVerdicts) {
  std::mt19937 rng(1125);
  TableChecker remembering(true), whole(false);
  DecodedLine b, a;
  int violations = 0, passed = 0;
  for (int table = 0; table < 1500; ++table) {
    if (table % 5 == 4) {
      remembering.nextPage();
      whole.nextPage();
    } else {
      remembering.reset();
      whole.reset();
    }
    const size_t columns = 2 + rng() % 9;
    std::vector<std::vector<std::pair<std::string, std::string>>> pools(columns);
    // In one table in seven the cells of a column lose columns of their own;
    // in one in eleven every column has the same cells, so that a cell had
    // inside the line comes again at its ends.
    for (auto& pool : pools) {
      if (table % 11 == 7 && &pool != &pools[0]) {
        pool = pools[0];
        continue;
      }
      CellShape shape = randomShape(rng);
      for (size_t i = 0, n = 1 + rng() % 4; i < n; ++i) {
        if (table % 7 == 5) {
          for (uint32_t& c : shape.cut) c = rng() % static_cast<uint32_t>(shape.text.size());
        }
        pool.push_back(randomCell(rng, shape));
      }
    }
    Violation vr, vw;
    for (int i = 0, n = 1 + static_cast<int>(rng() % 60); i < n && !vr && !vw; ++i) {
      std::string before, after;
      for (size_t c = 0; c < columns; ++c) {
        const auto& [x, y] = pools[c][rng() % pools[c].size()];
        before += x;
        after += y;
        if (c + 1 == columns) break;
        const char vertical = table % 10 == 3 && rng() % 20 == 0 ? '\xBA' : '\xB3';
        before += '\xB3';
        after += vertical;
      }
      b.decode(reinterpret_cast<const uint8_t*>(before.data()), before.size(), Encoding::Cp866, false);
      a.decode(reinterpret_cast<const uint8_t*>(after.data()), after.size(), Encoding::Cp866, false);
      const LinePair p{reinterpret_cast<const uint8_t*>(before.data()), &b,
                       reinterpret_cast<const uint8_t*>(after.data()), &a, static_cast<uint64_t>(i + 1)};
      SCOPED_TRACE(::testing::PrintToString(before) + " -> " + ::testing::PrintToString(after));
      vr = remembering.addLine(p);
      vw = whole.addLine(p);
      ASSERT_EQ(vr.property, vw.property) << "table " << table << ": " << vw.what;
      ASSERT_EQ(vr.line, vw.line);
      ASSERT_STREQ(vr.what, vw.what);
    }
    if (vr) {
      ++violations;
      continue;
    }
    ++passed;
    EXPECT_EQ(remembering.finish(1).property, whole.finish(1).property);
    EXPECT_EQ(remembering.extentAfter().left, whole.extentAfter().left);
    EXPECT_EQ(remembering.extentAfter().right, whole.extentAfter().right);
    EXPECT_EQ(remembering.widthAfter(), whole.widthAfter());
    const TableThrough tr = remembering.through(), tw = whole.through();
    EXPECT_EQ(tr.removable, tw.removable) << "table " << table;
  }
  EXPECT_GT(violations, 100);
  EXPECT_GT(passed, 100);
}

// Adds a pair of CP866 lines, before and after, as line `number`.
Violation addPair(TableChecker& checker, const std::pair<std::string, std::string>& pair, uint64_t number) {
  DecodedLine b, a;
  b.decode(reinterpret_cast<const uint8_t*>(pair.first.data()), pair.first.size(), Encoding::Cp866, false);
  a.decode(reinterpret_cast<const uint8_t*>(pair.second.data()), pair.second.size(), Encoding::Cp866, false);
  return checker.addLine(LinePair{reinterpret_cast<const uint8_t*>(pair.first.data()), &b,
                                  reinterpret_cast<const uint8_t*>(pair.second.data()), &a, number});
}

// Cells alike in their layouts but for where they stand or how wide they
// are, before or after, are not taken for each other: each table's lines
// give the verdicts and the columns that could go that they give checked
// whole.
struct CellsCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> lines;  // UTF-8, before and after
};

void PrintTo(const CellsCase& c, std::ostream* os) { *os << c.name; }

class CellsNotTakenForOthers : public ::testing::TestWithParam<CellsCase> {};

TEST_P(CellsNotTakenForOthers, GiveTheWholeCheckVerdicts) {
  TableChecker remembering(true), whole(false);
  uint64_t number = 0;
  for (const auto& [before8, after8] : GetParam().lines) {
    const std::pair<std::string, std::string> pair{testing::utf8ToCp866(before8), testing::utf8ToCp866(after8)};
    const Violation vr = addPair(remembering, pair, ++number), vw = addPair(whole, pair, number);
    EXPECT_EQ(vr.property, vw.property) << before8 << " -> " << after8 << ": " << vw.what;
    EXPECT_STREQ(vr.what, vw.what);
    if (vw) return;
  }
  EXPECT_EQ(remembering.through().removable, whole.through().removable);
}

INSTANTIATE_TEST_SUITE_P(Cases, CellsNotTakenForOthers,
                         ::testing::Values(
                             // Blanks at the line's start may all go; between two verticals one stays.
                             CellsCase{"AtTheLineStartAndInside", {{"   │ab│", "│ab│"}, {"ab│   │", "ab││"}}},
                             // The same layout after, with a blank more: filler where there was none.
                             CellsCase{"OneColumnWiderAfter", {{"│ab│", "│ab│"}, {"│ab│", "│ab │"}}},
                             // One blank between verticals keeps its column; two may lose one.
                             CellsCase{"OneColumnWiderBefore", {{"│ │a│", "│ │a│"}, {"│  │a│", "│ │a│"}}}),
                         [](const ::testing::TestParamInfo<CellsCase>& info) { return std::string(info.param.name); });

// A line of a layout learnt on the page before holds the next page's rows
// to its text's edges, and is held to theirs, as on a page of its own: the
// second row puts its "12" a column left of where the first puts it, which
// the whole check finds against the table's rows before the line above,
// whichever of the two comes first on the page.
TEST(TableChecker, ARowLearntOnThePageBeforeHoldsTheNextPagesRows) {
  const std::pair<std::string, std::string> first{"  12    34", "  12   34"}, second{"  12     5", " 12     5"};
  for (bool learntFirst : {true, false}) {
    for (bool remember : {true, false}) {
      SCOPED_TRACE(std::to_string(learntFirst) + " " + std::to_string(remember));
      TableChecker checker(remember);
      ASSERT_FALSE(addPair(checker, first, 1));
      checker.nextPage();
      ASSERT_FALSE(addPair(checker, learntFirst ? first : second, 2));
      const Violation v = addPair(checker, learntFirst ? second : first, 3);
      EXPECT_EQ(v.line, 3u);
      EXPECT_STREQ(v.what, "aligned text of the table's rows no longer aligns");
    }
  }
}

// Two rows each learnt on a page of their own, then one above the other,
// both remembered: their edges are held to each other, each kind to its
// own. Here only a text edge of one column moved (the two pieces end in
// other columns): the verdict of the whole check.
TEST(TableChecker, TwoRememberedRowsHoldEachEdgeToTheOther) {
  const std::pair<std::string, std::string> left{"\xB3 ab  \xB3",
                                                 "\xB3"
                                                 "ab  \xB3"},
      longer{"\xB3 abc \xB3", "\xB3 abc\xB3"}, sameLeft{"\xB3 ab  \xB3", "\xB3 ab \xB3"};
  for (const auto& [above, moved] : {std::pair{left, true}, std::pair{sameLeft, false}}) {
    for (bool remember : {true, false}) {
      SCOPED_TRACE(::testing::PrintToString(above.second) + (remember ? " remembered" : " whole"));
      TableChecker checker(remember);
      ASSERT_FALSE(addPair(checker, above, 1));
      ASSERT_FALSE(addPair(checker, above, 2));
      checker.nextPage();
      ASSERT_FALSE(addPair(checker, longer, 3));
      ASSERT_FALSE(addPair(checker, longer, 4));
      checker.nextPage();
      ASSERT_FALSE(addPair(checker, above, 5));
      const Violation v = addPair(checker, longer, 6);
      if (!moved) {
        EXPECT_FALSE(v) << v.what;
        continue;
      }
      EXPECT_EQ(v.line, 6u);
      EXPECT_STREQ(v.what, "aligned text edges no longer are");
    }
  }
}

// Rows of 505 columns, nearly each of a layout of its own, the first
// column of every cell cut: the pairs remembered hold no more than
// RememberedBytes, more than they would hold unbounded, and every verdict is
// the whole check's.
TEST(TableChecker, ManyWideLayoutsHoldBoundedMemory) {
  constexpr int Cells = 63, Width = 7;
  std::mt19937 rng(505);
  TableChecker remembering(true), whole(false);
  DecodedLine b, a;
  // Rows its cells answer for are learnt one in eight, as few repeat.
  for (int row = 1; row <= 48000; ++row) {
    std::string before = "\xB3", after = "\xB3";
    for (int c = 0; c < Cells; ++c) {
      const int digits = 1 + static_cast<int>(rng() % (Width - 2));
      const int lead = 1 + static_cast<int>(rng() % (Width - digits));
      std::string cell(Width, ' ');
      for (int k = 0; k < digits; ++k) cell[lead + k] = static_cast<char>('0' + rng() % 10);
      before += cell + "\xB3";
      after += cell.substr(1) + "\xB3";
    }
    b.decode(reinterpret_cast<const uint8_t*>(before.data()), before.size(), Encoding::Cp866, false);
    a.decode(reinterpret_cast<const uint8_t*>(after.data()), after.size(), Encoding::Cp866, false);
    const LinePair p{reinterpret_cast<const uint8_t*>(before.data()), &b,
                     reinterpret_cast<const uint8_t*>(after.data()), &a, static_cast<uint64_t>(row)};
    const Violation vr = remembering.addLine(p), vw = whole.addLine(p);
    ASSERT_EQ(vr.property, vw.property) << row << " " << vw.what;
    ASSERT_FALSE(vw) << row << " " << vw.what;
    ASSERT_LE(remembering.heldBytes(), TableChecker::RememberedBytes) << row;
  }
  EXPECT_GT(remembering.heldBytes(), TableChecker::RememberedBytes * 3 / 4);
}

// The filler runs of the line after are handed on only from a pair checked
// whole: a pair that repeats one the table had has none, and a stale set
// from the pair before would misguide the next round's analysis.
TEST(TableChecker, TellsTheRunsOfALineAfterOnlyWhereItCheckedThePairWhole) {
  const std::string before = "\xb3 12    34 \xb3", after = "\xb3 12   34 \xb3";
  const std::string other = "\xb3 56    78 \xb3", otherAfter = "\xb3 56   78 \xb3";
  DecodedLine b, a;
  TableChecker checker(true, 1);
  auto add = [&](const std::string& x, const std::string& y, uint64_t number) {
    b.decode(reinterpret_cast<const uint8_t*>(x.data()), x.size(), Encoding::Cp866, false);
    a.decode(reinterpret_cast<const uint8_t*>(y.data()), y.size(), Encoding::Cp866, false);
    return checker.addLine(LinePair{reinterpret_cast<const uint8_t*>(x.data()), &b,
                                    reinterpret_cast<const uint8_t*>(y.data()), &a, number});
  };
  ASSERT_FALSE(add(before, after, 1));
  ASSERT_NE(checker.runsAfter(), nullptr);
  std::vector<FillerRun> expected;
  fillerRuns(a, expected, 1);
  ASSERT_EQ(checker.runsAfter()->size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ((*checker.runsAfter())[i].first, expected[i].first);
    EXPECT_EQ((*checker.runsAfter())[i].last, expected[i].last);
    EXPECT_EQ((*checker.runsAfter())[i].keep, expected[i].keep);
  }
  ASSERT_FALSE(add(other, otherAfter, 2));  // the same layout, other digits: a pair the table had
  EXPECT_EQ(checker.runsAfter(), nullptr);
}

// A walk that gives its drop's number to lines that did not lose what the
// drop took (here: a line that lost a character besides) is found out from
// the texts: the checker compares a sample of the lines it is given a
// number for, and the first such line compared fails.
TEST(TableChecker, AWalkThatMisnumbersItsDropsIsFoundOut) {
  const std::string before = "\xB3 12 \xB3  abc   \xB3";
  const std::string right = "\xB3 12 \xB3 abc \xB3";  // two blanks of the second cell gone
  const std::string wrong = "\xB3 12 \xB3 ab  \xB3";  // and the c lost, blanks in its place
  DecodedLine b, a;
  auto pair = [&](const std::string& after, uint64_t number) {
    b.decode(reinterpret_cast<const uint8_t*>(before.data()), before.size(), Encoding::Cp866, false);
    a.decode(reinterpret_cast<const uint8_t*>(after.data()), after.size(), Encoding::Cp866, false);
    LinePair p{reinterpret_cast<const uint8_t*>(before.data()), &b, reinterpret_cast<const uint8_t*>(after.data()), &a,
               number};
    p.drop = 7;  // the walk's number, the same for every line
    return p;
  };
  TableChecker checker;
  ASSERT_FALSE(checker.addLine(pair(right, 1)));
  Violation v;
  for (uint64_t line = 2; line < 100 && !v; ++line) {
    LinePair p = pair(line < 10 ? right : wrong, line);
    LinePair bare = p;
    bare.after = nullptr;
    bare.afterSize = (line < 10 ? right : wrong).size();
    if (!checker.addUndecoded(bare, v)) v = checker.addLine(p);
    if (line < 10) {
      ASSERT_FALSE(v) << line;
    }
  }
  ASSERT_TRUE(v);
  EXPECT_LT(v.line, 30u);
}

// A walk's drop stands only for the pair it numbered, in one long table of
// more layouts than the checker remembers: its drop numbers outnumber the
// slots they are kept in, and its remembered pairs give way to others. Lines
// that break a property come late, each of a drop of its own, among lines of
// the drops seen before.
TEST(TableChecker, ADropStandsOnlyForThePairItNumbered) {
  std::mt19937 rng(1866);
  const std::vector<uint32_t> dividers = {0, 9, 20, 31, 44, 60};
  std::vector<uint32_t> cut;
  for (uint32_t col = 1; col < dividers.back(); ++col) {
    if (rng() % 3 == 0 && std::find(dividers.begin(), dividers.end(), col) == dividers.end()) cut.push_back(col);
  }
  // Pairs that pass alone, and pairs that do not.
  std::vector<std::pair<std::string, std::string>> passing, failing;
  DecodedLine b, a;
  auto decode = [&](const std::pair<std::string, std::string>& pair) {
    b.decode(reinterpret_cast<const uint8_t*>(pair.first.data()), pair.first.size(), Encoding::Cp866, false);
    a.decode(reinterpret_cast<const uint8_t*>(pair.second.data()), pair.second.size(), Encoding::Cp866, false);
    return LinePair{reinterpret_cast<const uint8_t*>(pair.first.data()), &b,
                    reinterpret_cast<const uint8_t*>(pair.second.data()), &a, 1};
  };
  // Boxed lines that lose the same columns (all filler in them) agree with
  // each other; a line losing a character, or a gap of two blanks, does not.
  while (passing.size() < 4000 || failing.size() < 50) {
    const std::string before = randomPair(rng, dividers, {}).first;
    if (before[dividers.front()] == ' ' || !std::all_of(cut.begin(), cut.end(), [&](uint32_t col) {
          return before[col] == ' ' || before[col] == '\xC4';
        })) {
      continue;
    }
    std::pair<std::string, std::string> pair{before, ""};
    for (uint32_t col = 0; col < before.size(); ++col) {
      if (std::find(cut.begin(), cut.end(), col) == cut.end()) pair.second += before[col];
    }
    if (rng() % 10 == 0) {  // a character lost
      const size_t at = pair.second.find_first_not_of(" \xC4", rng() % pair.second.size());
      if (at != std::string::npos) pair.second.erase(at, 1);
    }
    TableChecker alone(false);
    (alone.addLine(decode(pair)) ? failing : passing).push_back(std::move(pair));
  }
  for (int round = 0; round < 20; ++round) {
    TableChecker byDrop(true), whole(false);
    std::map<uint64_t, std::string> layoutsAfter;
    Violation vc, vw;
    for (int i = 0; i < 12000 && !vw; ++i) {
      const bool odd = i > 8000 && rng() % 200 == 0;
      const size_t which = odd ? rng() % failing.size() : rng() % passing.size();
      LinePair p = decode(odd ? failing[which] : passing[which]);
      p.number = static_cast<uint64_t>(i + 1);
      vw = whole.addLine(p);
      p.drop = odd ? passing.size() + which + 1 : which + 1;
      LinePair bare = p;
      bare.after = nullptr;
      bare.afterSize = (odd ? failing[which] : passing[which]).second.size();
      if (!byDrop.addUndecoded(bare, vc)) vc = byDrop.addLine(p);
      ASSERT_EQ(vc.property, vw.property) << round << " " << i << " " << vw.what;
      ASSERT_STREQ(vc.what, vw.what);
      // The number of the layout after stands for one layout.
      if (!vc && byDrop.layoutAfter() != 0) {
        const std::string& after = (odd ? failing[which] : passing[which]).second;
        std::string layout;
        for (char ch : after) layout += ch == ' ' ? ' ' : ch == '\xC4' ? '-' : ch == '\xB3' || ch == '\xC5' ? '|' : 'x';
        auto [at, made] = layoutsAfter.emplace(byDrop.layoutAfter(), layout);
        ASSERT_EQ(at->second, layout) << round << " " << i;
      }
    }
  }
}

// The drops met before the checker runs out of numbers for the sets of
// verticals above (and so forgets what it remembered) stand for nothing
// after it: boxed lines of more sets of verticals than it numbers, each line
// as it was, in turn and again.
TEST(TableChecker, ADropMetBeforeTheSetsOfVerticalsAreNumberedAgainIsCheckedAgain) {
  std::vector<std::string> lines;
  for (uint32_t k = 0; k < 100; ++k) {
    std::string line(40, ' ');
    line[k % 20] = '\xB3';
    line[21 + k / 20] = '\xB3';
    line[30] = 'x';
    lines.push_back(line);
  }
  std::mt19937 rng(1866);
  TableChecker byDrop(true), whole(false);
  DecodedLine d;
  for (int i = 0; i < 3000; ++i) {
    const size_t which = rng() % lines.size();
    const std::string& line = lines[which];
    d.decode(reinterpret_cast<const uint8_t*>(line.data()), line.size(), Encoding::Cp866, false);
    LinePair p{reinterpret_cast<const uint8_t*>(line.data()),
               &d,
               reinterpret_cast<const uint8_t*>(line.data()),
               &d,
               static_cast<uint64_t>(i + 1),
               line.size(),
               which + 1};
    const Violation vw = whole.addLine(p);
    Violation vc;
    LinePair bare = p;
    bare.after = nullptr;
    if (!byDrop.addUndecoded(bare, vc)) vc = byDrop.addLine(p);
    ASSERT_EQ(vc.property, vw.property) << i << " " << vw.what;
    ASSERT_FALSE(vw) << vw.what;
  }
  EXPECT_EQ(byDrop.extentAfter().left, whole.extentAfter().left);
  EXPECT_EQ(byDrop.extentAfter().right, whole.extentAfter().right);
}

// A line pair of the table below, its lines CP866 bytes.
struct TablePair {
  std::string before, after;
  DecodedLine b, a;
  TablePair(std::string before, std::string after) : before(std::move(before)), after(std::move(after)) {
    b.decode(bytes(this->before), this->before.size(), Encoding::Cp866, false);
    a.decode(bytes(this->after), this->after.size(), Encoding::Cp866, false);
  }
  static const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
  LinePair pair(uint64_t number) const { return {bytes(before), &b, bytes(after), &a, number}; }
};

// The line less the given columns.
std::string cut(const std::string& line, std::vector<size_t> columns) {
  std::string out;
  for (size_t c = 0; c < line.size(); ++c) {
    if (std::find(columns.begin(), columns.end(), c) == columns.end()) out += line[c];
  }
  return out;
}

// A layout that takes the memo slot of another takes it whole: what was
// found of the one (its edges agreeing with the line above) does not stand
// for the other. B agreed with A above it; D1 to D3 fill the rest of B's set,
// so that C, of that set too, takes the slot of B, found least recently. C
// does not agree with A, whose vertical at column 20 moves two columns where
// C's moves one.
TEST(TableChecker, ALayoutInTheSlotOfAnotherIsCheckedAsItself) {
  const std::string v = "\xB3";  // │
  // One cell between verticals at columns 0 and 20.
  auto line = [&](const std::string& inside) { return v + inside + std::string(19 - inside.size(), ' ') + v; };
  TablePair a(line("  ab"), cut(line("  ab"), {1, 2}));
  TablePair b(line("  c"), cut(line("  c"), {1, 2}));
  TablePair x(line("     x"), cut(line("     x"), {1}));
  // Verticals at 0 and 22: none at 20, so it agrees with all of them.
  TablePair y(v + std::string(21, ' ') + v, cut(v + std::string(21, ' ') + v, {1}));
  // The boxed lines' context in the memo is UINT32_MAX.
  auto setOf = [](const TablePair& p) { return LayoutMemo::setOf(UINT32_MAX, p.b, TableChecker::RememberedSlots); };
  const size_t setOfB = setOf(b);
  ASSERT_NE(setOf(a), setOfB);
  ASSERT_NE(setOf(x), setOfB);
  ASSERT_NE(setOf(y), setOfB);
  std::vector<std::unique_ptr<TablePair>> sameSet;  // D1 to D3, then C
  for (uint32_t bits = 1; bits < (1u << 18) && sameSet.size() < LayoutMemo::Ways; ++bits) {
    std::string inside = " ";
    for (int k = 0; k < 18; ++k) inside += (bits >> k) & 1 ? 'd' : ' ';
    auto candidate = std::make_unique<TablePair>(line(inside), cut(line(inside), {1}));
    if (setOf(*candidate) == setOfB) sameSet.push_back(std::move(candidate));
  }
  ASSERT_EQ(sameSet.size(), LayoutMemo::Ways) << "too few layouts found in the set of B";
  const TablePair* c = sameSet.back().get();

  TableChecker remembering(true), whole(false);
  std::vector<const TablePair*> lines = {&a, &b, &a, &b, &y};
  for (size_t k = 0; k + 1 < sameSet.size(); ++k) {
    lines.push_back(sameSet[k].get());
    lines.push_back(&y);
  }
  lines.insert(lines.end(), {&x, c, &y, &a, c});
  uint64_t number = 0;
  for (const TablePair* p : lines) {
    ++number;
    Violation vr = remembering.addLine(p->pair(number));
    Violation vw = whole.addLine(p->pair(number));
    ASSERT_EQ(vr.property, vw.property) << "line " << number << ": " << vw.what;
    if (vw) break;
  }
  EXPECT_EQ(number, lines.size());
}

// A pair of remembered layouts whose bytes differ from those of the pair
// that left them, at any one kept character, or whose line after is longer
// or shorter, is caught as the whole check catches it, with the line after
// decoded or not: runs of kept characters of every length around the sizes
// the bytes are compared in, the changed one at every place of each.
TEST(TableChecker, ARepeatedLayoutWithAnotherCharacterIsCaught) {
  const std::string v = "\xB3";  // │
  std::string inside;
  for (size_t run : {1, 7, 8, 9, 15, 16, 17, 31, 33}) {
    inside += "   ";
    for (size_t k = 0; k < run; ++k) inside += static_cast<char>('a' + k % 26);
  }
  const std::string before = v + inside + "  " + v;
  // Each gap of three blanks keeps two, the one before the closing vertical one.
  std::vector<size_t> gone;
  for (size_t c = 1; c < before.size(); ++c) {
    if (before[c] == ' ' && before[c - 1] == ' ' && before[c + 1] == ' ') gone.push_back(c);
  }
  gone.push_back(before.size() - 2);
  const TablePair learnt(before, cut(before, gone));
  std::vector<std::pair<std::string, std::string>> odd;
  for (bool inAfter : {false, true}) {
    const std::string& line = inAfter ? learnt.after : learnt.before;
    for (size_t at = 0; at < line.size(); ++at) {
      if (line[at] == ' ') continue;
      std::string changed = line;
      changed[at] = changed[at] == 'Z' ? 'Y' : 'Z';
      if (line[at] == '\xB3') changed[at] = '\xBA';  // ║, still a vertical
      odd.emplace_back(inAfter ? learnt.before : changed, inAfter ? changed : learnt.after);
    }
  }
  for (const char* more : {"Z", " ", "\xB3"}) odd.emplace_back(learnt.before, learnt.after + more);
  odd.emplace_back(learnt.before, learnt.after.substr(0, learnt.after.size() - 1));
  int caught = 0;
  for (const auto& [b, a] : odd) {
    const TablePair pair(b, a);
    SCOPED_TRACE(::testing::PrintToString(b) + " -> " + ::testing::PrintToString(a));
    TableChecker remembering(true), whole(false), undecoded(true);
    for (TableChecker* c : {&remembering, &whole, &undecoded}) ASSERT_FALSE(c->addLine(learnt.pair(1)));
    const Violation vr = remembering.addLine(pair.pair(2));
    const Violation vw = whole.addLine(pair.pair(2));
    LinePair bare = pair.pair(2);
    bare.after = nullptr;
    bare.afterSize = a.size();
    Violation vu;
    if (!undecoded.addUndecoded(bare, vu)) vu = undecoded.addLine(pair.pair(2));
    EXPECT_NE(vw.property, 0);
    EXPECT_EQ(vr.property, vw.property);
    EXPECT_EQ(vu.property, vw.property);
    caught += vr.property != 0 && vu.property != 0;
  }
  EXPECT_EQ(caught, static_cast<int>(odd.size()));
}

}  // namespace
}  // namespace narrowtab
