#include "io/line_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace narrowtab {
namespace {

struct StoredCase {
  const char* name;
  std::string stored;   // the bytes a read stored, then its zero
  std::string earlier;  // what an earlier line left in the buffer
  size_t length;
  bool bytesAfterZero;
};

LineBuf bufferOf(const StoredCase& c) {
  LineBuf buf{};
  std::copy(c.earlier.begin(), c.earlier.end(), buf.begin());
  std::copy(c.stored.begin(), c.stored.end(), buf.begin());
  buf[c.stored.size()] = 0;
  return buf;
}

// The output pass learns a line's length and whether writing it would lose
// bytes from the stored bytes alone; both agree with the whole-buffer view.
TEST(StoredLineLength, AgreesWithTheWholeBuffer) {
  using namespace std::string_literals;
  const StoredCase cases[] = {
      {"Empty", "", "", 0, false},
      {"EmptyOverLeftovers", "", "abcdef", 0, false},
      {"PlainLine", "abc", "", 3, false},
      {"ShortOverLongerLeftovers", "ab", "xxxxxxxx", 2, false},
      {"ZeroInside", "ab\0cd"s, "", 2, true},
      {"ZerosOnlyPadTheEnd", "ab\0\0"s, "", 2, false},
      {"ZeroFirstThenByte", "\0x"s, "", 0, true},
      {"ZeroThenZerosThenByte", "a\0\0\0b"s, "", 1, true},
      {"FullLength", std::string(MaxLineLen, 'a'), "", MaxLineLen, false},
  };
  for (const StoredCase& c : cases) {
    const LineBuf buf = bufferOf(c);
    const size_t stored = c.stored.size();
    EXPECT_EQ(storedLineLength(buf, stored), c.length) << c.name;
    EXPECT_EQ(lineLength(buf), c.length) << c.name;
    EXPECT_EQ(holdsBytesAfterZero(buf, stored), c.bytesAfterZero) << c.name;
    EXPECT_EQ(holdsBytesAfterLength(buf, storedLineLength(buf, stored), stored), c.bytesAfterZero) << c.name;
  }
}

}  // namespace
}  // namespace narrowtab
