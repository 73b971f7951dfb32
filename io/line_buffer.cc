/*
 * Measures a line by searching for its first zero byte, then scans on from there for bytes that
 * ending the line at that zero would drop.
 */
#include "io/line_buffer.h"

#include <cstring>

namespace narrowtab {

size_t lineLength(const LineBuf& buf) {
  const void* zero = std::memchr(buf.data(), 0, buf.size());
  return zero != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - buf.data()) : MaxLineLen;
}

bool holdsBytesAfterZero(const LineBuf& buf, size_t stored) {
  return holdsBytesAfterLength(buf, storedLineLength(buf, stored), stored);
}

size_t storedLineLength(const LineBuf& buf, size_t stored) {
  const void* zero = std::memchr(buf.data(), 0, stored);
  return zero != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - buf.data()) : stored;
}

bool holdsBytesAfterLength(const LineBuf& buf, size_t length, size_t stored) {
  // Without a zero among the stored bytes, length equals stored and nothing is scanned; "ab\0cd"
  // gives length 2, stored 5, and a hit at 3.
  for (size_t p = length + 1; p < stored; ++p) {
    if (buf[p] != 0) return true;
  }
  return false;
}

}  // namespace narrowtab
