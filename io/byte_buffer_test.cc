#include "io/byte_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace narrowtab {
namespace {

// A buffer grown a piece at a time, as the line reader grows its own for a
// line longer than a read, keeps every byte put in it; a swap exchanges the
// bytes and the sizes.
TEST(ByteBuffer, GrownAPieceAtATimeItKeepsItsBytes) {
  ByteBuffer b(4);
  std::memcpy(b.data(), "abcd", 4);
  std::string expected = "abcd";
  for (int step = 0; step < 40; ++step) {
    const size_t held = b.size();
    b.resize(held + 1000);
    for (size_t i = held; i < b.size(); ++i) b.data()[i] = static_cast<uint8_t>('a' + (i + step) % 26);
    for (size_t i = held; i < b.size(); ++i) expected += static_cast<char>(b.data()[i]);
  }
  ASSERT_EQ(b.size(), expected.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()), b.size()), expected);
  b.resize(10);  // shrinking keeps the bytes up to the new size
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()), b.size()), expected.substr(0, 10));

  ByteBuffer other(3);
  std::memcpy(other.data(), "xyz", 3);
  swap(b, other);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()), b.size()), "xyz");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(other.data()), other.size()), expected.substr(0, 10));
}

}  // namespace
}  // namespace narrowtab
