#include "layout/cut_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace narrowtab {
namespace {

std::string cutByColumns(const std::string& text, const std::vector<uint32_t>& columns) {
  DecodedLine line;
  const auto* body = reinterpret_cast<const uint8_t*>(text.data());
  line.decode(body, text.size(), Encoding::Utf8, false);
  std::vector<uint8_t> mask, out;
  fillMask(mask, columns);
  if (!cutMasked(body, text.size(), line, mask, out)) return text;
  return std::string(out.begin(), out.end());
}

// Only blanks and horizontals of the masked columns go: a letter, a
// vertical or a wide glyph in such a column stays, and so does every byte
// of the printer-control prefix and past the mask.
TEST(CutLine, OnlyFillerOfTheMaskedColumnsGoes) {
  EXPECT_EQ(cutByColumns("│ab  │", {3, 4}), "│ab│");
  EXPECT_EQ(cutByColumns("│ab  │", {1, 5}), "│ab  │");  // a letter and a vertical
  EXPECT_EQ(cutByColumns("\x1b"
                         "E──┬──",
                         {0, 4}),
            "\x1b"
            "E─┬─");
  EXPECT_EQ(cutByColumns("表 x", {0, 2}), "表x");
  EXPECT_EQ(cutByColumns("a b", {}), "a b");
  EXPECT_EQ(cutByColumns("a b", {9}), "a b");
}

TEST(CutLine, RunsOfOneColumnGlyphs) {
  const std::string text = "\f|  ab   |";
  std::vector<uint8_t> made(text.size());
  const size_t n =
      cutRuns(reinterpret_cast<const uint8_t*>(text.data()), text.size(), 1, {{1, 2}, {5, 3}}, made.data());
  EXPECT_EQ(std::string(made.begin(), made.begin() + static_cast<std::ptrdiff_t>(n)), "\f|ab|");
}

}  // namespace
}  // namespace narrowtab
