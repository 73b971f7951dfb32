#include "layout/report_diff.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/string_streams.h"

namespace narrowtab {
namespace {

std::string diffOf(const std::string& report, Encoding encoding, bool color = false) {
  testing::StringSource source(report), again(report);
  NarrowOptions options;
  options.encoding = encoding;
  const ReportPlan plan = planReport(source, options);
  testing::StringSink out;
  writeDiff(source, again, plan, {"r.txt", color}, out);
  return out.bytes();
}

// Lines far apart get hunks of their own, close ones one hunk; the lines are
// shown in UTF-8, each changed one as its old line and its new one.
TEST(ReportDiff, HunksWithThreeLinesOfContext) {
  std::string report = "Title\n";
  for (int i = 0; i < 8; ++i) report += "text " + std::to_string(i) + "\n";
  report += "\n┌────┐\n│ a  │\n└────┘\n\n";
  for (int i = 0; i < 8; ++i) report += "more " + std::to_string(i) + "\n";
  EXPECT_EQ(diffOf(report, Encoding::Utf8),
            "--- r.txt\n"
            "+++ r.txt\n"
            "@@ -8,9 +8,9 @@\n"
            " text 6\n"
            " text 7\n"
            " \n"
            "-┌────┐\n"
            "+┌─┐\n"
            "-│ a  │\n"
            "+│a│\n"
            "-└────┘\n"
            "+└─┘\n"
            " \n"
            " more 0\n"
            " more 1\n");
}

// A CP866 report with CR LF line ends: UTF-8 lines, each with its CR LF; a
// last line without a line end says so; colours where asked for.
TEST(ReportDiff, Cp866LineEndsAndColour) {
  const std::string report = "\xda\xc4\xc4\xbf\r\n\xb3\x80 \xb3\r\n\xc0\xc4\xc4\xd9";
  EXPECT_EQ(
      diffOf(report, Encoding::Cp866),
      "--- r.txt\n+++ r.txt\n@@ -1,3 +1,3 @@\n"
      "-┌──┐\r\n+┌─┐\r\n-│А │\r\n+│А│\r\n-└──┘\n\\ No newline at end of file\n+└─┘\n\\ No newline at end of file\n");
  const std::string colored = diffOf(report, Encoding::Cp866, true);
  EXPECT_TRUE(colored.starts_with("\x1b[1m--- r.txt\x1b[m\n\x1b[1m+++ r.txt\x1b[m\n\x1b[36m@@")) << colored;
  EXPECT_NE(colored.find("\x1b[31m-┌──┐\x1b[m\r\n\x1b[32m+┌─┐\x1b[m\r\n"), std::string::npos);
  EXPECT_EQ(diffOf("no table\n", Encoding::Cp866), "");
}

}  // namespace
}  // namespace narrowtab
