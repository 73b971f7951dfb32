/*
 * Checks the recogniser's answer on small drawings, each listed as UTF-8 lines with the verdict
 * expected. A case is decoded as UTF-8 and, where its characters allow, recoded and decoded again
 * as CP866, and both runs must agree with that verdict. Each run has its own recogniser, so no
 * joints or denial carry over between drawings.
 */
#include "layout/recognise_tables.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "testing/decode_text.h"
#include "testing/recode.h"

namespace narrowtab {
namespace {

bool drawsTable(const std::vector<std::string>& lines) {
  TableRecogniser r;
  r.reset();
  for (const std::string& l : lines) r.addLine(testing::decodeUtf8Line(l));
  // Asked only after the last line, as a denial can follow enough joints: "diff after context" has
  // two joints by its second line, yet is denied at its seventh, where a plus sign stands before
  // the left border.
  return r.isTable();
}

// The same lines in CP866, a glyph a byte (their glyphs not made); none
// where CP866 lacks a character of theirs.
std::optional<bool> drawsTableInCp866(const std::vector<std::string>& lines) {
  TableRecogniser r;
  r.reset();
  DecodedLine d;
  for (const std::string& l : lines) {
    std::string bytes;
    try {
      bytes = testing::utf8ToCp866(l);
    } catch (const std::exception&) {
      // One line that cannot be recoded drops the whole case, since joints depend on which lines
      // are neighbours.
      return std::nullopt;
    }
    d.decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), Encoding::Cp866, false);
    r.addLine(d);
  }
  return r.isTable();
}

struct Case {
  const char* name;
  std::vector<std::string> lines;
  bool table;
};

TEST(RecogniseTables, ByTheirJoints) {
  const std::vector<Case> cases = {
      {"boxed", {"┌───┬───┐", "│ a │ b │", "├───┼───┤", "│ 1 │ 2 │", "└───┴───┘"}, true},
      {"double frame", {"╔═══╤═══╗", "║ a │ b ║", "╚═══╧═══╝"}, true},
      {"narrowest cells", {"┌─┬─┐", "│a│b│", "└─┴─┘"}, true},
      {"open frame", {" a │ b │ c", "───┼───┼───", " 1 │ 2 │ 3"}, true},
      {"boxed heading over unboxed rows", {"┌────┬────┐", "│ a  │ b  │", "└────┴────┘", "  1     2"}, true},
      {"printer prefix",
       {"\x1b"
        "E┌──┐",
        "│ab│", "└──┘"},
       true},
      // Its first joint is below its first line: the border would be sheared.
      {"title in the border", {"┌── Итого ──┐", "│ 1         │", "└───────────┘"}, false},
      {"process tree above a box", {"systemd─┬─cron", "┌──┬──┐", "│a │b │", "└──┴──┘"}, false},
      {"tree", {"├── io", "│   ├── a.cc", "│   └── b.cc", "└── text"}, false},
      {"process tree", {"systemd─┬─cron", "        ├─sshd───bash───htop", "        └─agetty"}, false},
      {"lsblk",
       {"sda      8:0    0  20G  0 disk", "├─sda1   8:1    0  19G  0 part /", "└─sda2   8:2    0   1G  0 part"},
       false},
      {"lone rule", {"──────────"}, false},
      {"rule and a bar", {"────┬────", "    │"}, false},
      {"program text", {"  printf(\"┌────┐\\n\");", "  printf(\"│    │\\n\");", "  printf(\"└────┘\\n\");"}, false},
      {"string constant", {"PIPE = \"│   \"", "TEE = \"├── \""}, false},
      {"arrows", {"a ──► b", "│", "└──► c"}, false},
      {"diff of a box", {" ┌────┐", "-│ a  │", "+│ b  │", " └────┘"}, false},
      {"diff after context", {" ┌────┐", " │ a  │", " │ b  │", " │ c  │", "-│ d  │", "+│ e  │", " └────┘"}, false},
      {"boxes side by side", {"┌──┐ ┌──┐", "│a │ │b │", "└──┘ └──┘"}, true},
      {"verticals only", {"│ a │ b │", "│ 1 │ 2 │"}, false},
      // Lines of more columns than a step of the recogniser takes.
      {"wide boxed",
       {"┌──────────────┬──────────────────┬─────────────────┐",
        "│ Наименование │ Приход           │ Расход          │",
        "├──────────────┼──────────────────┼─────────────────┤",
        "│ Займы        │  92337.13        │ 19800.75        │",
        "└──────────────┴──────────────────┴─────────────────┘"},
       true},
      {"wide diff of a box",
       {" ┌──────────────┬──────────────────┐", "-│ Займы        │  92337.13        │",
        "+│ Займы        │  92337.14        │", " └──────────────┴──────────────────┘"},
       false},
      {"wide title in the border",
       {"┌──────────── Итого ───────────────┐", "│ 1                                │",
        "└──────────────────────────────────┘"},
       false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(drawsTable(c.lines), c.table) << c.name;
    // Tests whether there is an answer, not what it is: a verdict of false still gets compared.
    if (const std::optional<bool> cp866 = drawsTableInCp866(c.lines)) {
      EXPECT_EQ(*cp866, c.table) << c.name << " in CP866";
    }
  }
}

}  // namespace
}  // namespace narrowtab
