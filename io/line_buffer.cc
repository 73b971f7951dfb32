#include "io/line_buffer.h"

#include <cstring>

namespace narrowtab {

size_t lineLength(const LineBuf& buf) {
  const void* zero = std::memchr(buf.data(), 0, buf.size());
  return zero != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - buf.data())
                         : MaxLineLen;
}

}  // namespace narrowtab
