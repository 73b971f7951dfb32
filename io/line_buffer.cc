#include "io/line_buffer.h"

#include <cstring>

namespace narrowtab {

size_t lineLength(const LineBuf& buf) {
  const void* zero = std::memchr(buf.data(), 0, buf.size());
  return zero != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - buf.data())
                         : MaxLineLen;
}

bool holdsBytesAfterZero(const LineBuf& buf, size_t stored) {
  const void* zero = std::memchr(buf.data(), 0, stored);
  if (zero == nullptr) return false;
  for (size_t p = static_cast<size_t>(static_cast<const uint8_t*>(zero) - buf.data()) + 1; p < stored; ++p) {
    if (buf[p] != 0) return true;
  }
  return false;
}

}  // namespace narrowtab
