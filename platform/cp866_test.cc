/*
 * Checks both conversions at the first and last bytes of the Cyrillic ranges, with a byte that has
 * no conversion, and with outputs too small for the whole text.
 */
#include "platform/cp866.h"

#include <gtest/gtest.h>

#include <string>

namespace narrowtab {
namespace {

std::string convert(std::span<const uint8_t> in, size_t cap = 256) {
  std::string out(cap, '\0');
  out.resize(cp866ToUtf8(in, out));
  return out;
}

TEST(Cp866ToUtf8, LettersAsciiAndOthers) {
  const uint8_t in[] = {'A', 0x80, 0xAF, 0xE0, 0xEF, 0xF0, 0xF1, 0xC4};
  EXPECT_EQ(convert(in), "AАпряЁё?");
}

TEST(Cp866ToUtf8, NeverWritesPastTheOutput) {
  const uint8_t in[] = {0x80, 0x80, 0x80};
  // Each letter takes two bytes, so 5 bytes hold two letters and the third is dropped whole, not
  // split.
  EXPECT_EQ(convert(in, 5), "АА");
}

std::u16string convert16(std::span<const uint8_t> in, size_t cap = 256) {
  std::u16string out(cap, u'\0');
  out.resize(cp866ToUtf16(in, out));
  return out;
}

TEST(Cp866ToUtf16, LettersAndOthers) {
  const uint8_t in[] = {'A', 0x80, 0xAF, 0xE0, 0xEF, 0xF0, 0xF1, 0xC4};
  EXPECT_EQ(convert16(in), u"AАпряЁё?");
  EXPECT_EQ(convert16(in, 3), u"AАп");
}

}  // namespace
}  // namespace narrowtab
