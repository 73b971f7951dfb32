// With -w, a table printed over thousands of pages too wide for the width:
// one warning a page, in the order of the pages, while what the run holds of
// them does not grow with the pages, nor the text it hands on at a time.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/modern_options.h"
#include "app/modern_run.h"
#include "testing/memory_file_system.h"

namespace narrowtab {
namespace {

TEST(WidthWarnings, APageATableOfManyPagesHeldAsOne) {
  constexpr int Pages = 3000;
  std::string report;
  std::string expected;
  uint64_t line = 1;
  for (int page = 0; page < Pages; ++page) {
    report += page == 0 ? "" : "\f";
    report += "\xda\xc4\xc4\xc4\xc4\xc2\xc4\xc4\xc4\xc4\xc4\xc4\xbf\r\n";
    for (int row = 0; row < 3; ++row) report += "\xb3 " + std::to_string(row) + "  \xb3 ab   \xb3\r\n";
    report += "\xc0\xc4\xc4\xc4\xc4\xc1\xc4\xc4\xc4\xc4\xc4\xc4\xd9\r\n";
    expected += "narrowtab: r.txt: table at line " + std::to_string(line) + ": 6 columns, wider than 5\n";
    line += 5;
  }
  MemoryFileSystem files;
  files.put("r.txt", report);
  const ModernCommand command = readModernCommand({"-w", "5", "r.txt"});
  ASSERT_EQ(command.action, ModernCommand::Action::Rewrite) << command.error;
  const ModernOutcome outcome = runModernArgument(files, command, "r.txt", "tmp");
  ASSERT_FALSE(outcome.error);
  ASSERT_EQ(outcome.tooWide.size(), static_cast<size_t>(Pages));
  EXPECT_LE(outcome.tooWide.held(), 2u);
  EXPECT_EQ(outcome.tooWide.pagesHeldApart(), 0u);

  std::string text;
  std::vector<size_t> pieces;
  widthWarnings("r.txt", outcome.tooWide, 5, false, [&](std::string_view piece) {
    pieces.push_back(piece.size());
    text += piece;
  });
  EXPECT_TRUE(text == expected) << text.substr(0, 200);
  ASSERT_GT(pieces.size(), 1u);
  for (size_t n : pieces) EXPECT_LE(n, size_t{64} * 1024 + 100);
}

}  // namespace
}  // namespace narrowtab
