#include "layout/cut_line.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "testing/recode.h"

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

// Runs of every length and place, pieces short and long, the last one near
// the body's end: the bytes a byte at a time give, written within the body's
// size.
TEST(CutLine, RunsCutAsByteByByte) {
  std::mt19937 rng(866);
  for (int n = 0; n < 3000; ++n) {
    const size_t prefix = rng() % 3;
    std::string text(prefix, '\f');
    for (size_t length = rng() % 90; length > 0; --length) text += static_cast<char>('a' + rng() % 26);
    std::vector<DroppedRun> runs;
    std::string expected = text.substr(0, prefix);
    for (size_t c = 0; prefix + c < text.size();) {
      const size_t keep = rng() % 3 == 0 ? rng() % 40 : rng() % 6, drop = 1 + rng() % 4;
      expected += text.substr(prefix + c, keep);
      c += keep;
      if (prefix + c >= text.size()) break;
      const size_t dropped = std::min(drop, text.size() - prefix - c);
      runs.push_back({static_cast<uint16_t>(c), static_cast<uint16_t>(dropped)});
      c += dropped;
    }
    // Both of the body's size exactly, so that a sanitizer sees any byte
    // read or written past it.
    const std::vector<uint8_t> body(text.begin(), text.end());
    std::vector<uint8_t> made(text.size());
    const size_t got = cutRuns(body.data(), body.size(), prefix, runs, made.data());
    ASSERT_EQ(std::string(made.begin(), made.begin() + static_cast<std::ptrdiff_t>(got)), expected) << text;
  }
}

// A line of one-column glyphs is cut from its classes, its glyphs not made:
// as the same text in UTF-8 is cut glyph by glyph.
TEST(CutLine, ClassesCutAsGlyphsCut) {
  const std::string alphabet = " a1\xb3\xc4\xc5\xcd\xa0\x8f";
  std::mt19937 rng(866);
  for (int n = 0; n < 2000; ++n) {
    std::string text = rng() % 4 == 0 ? "\x1b"
                                        "E"
                                      : "";
    for (size_t length = rng() % 30; length > 0; --length) text += alphabet[rng() % alphabet.size()];
    std::vector<uint8_t> mask(rng() % 35);
    for (uint8_t& m : mask) m = rng() % 2;
    DecodedLine bytes, glyphs;
    bytes.decode(reinterpret_cast<const uint8_t*>(text.data()), text.size(), Encoding::Cp866, false);
    const std::string utf8 = testing::cp866ToUtf8(text);
    glyphs.decode(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size(), Encoding::Utf8, false);
    ASSERT_TRUE(bytes.singleColumns());
    std::vector<uint8_t> a, b;
    const bool cutBytes = cutMasked(reinterpret_cast<const uint8_t*>(text.data()), text.size(), bytes, mask, a);
    const bool cutGlyphs = cutMasked(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size(), glyphs, mask, b);
    ASSERT_EQ(cutBytes, cutGlyphs) << ::testing::PrintToString(text);
    if (cutBytes) {
      ASSERT_EQ(testing::cp866ToUtf8(std::string(a.begin(), a.end())), std::string(b.begin(), b.end()));
    }
  }
}

}  // namespace
}  // namespace narrowtab
