#pragma once

#include <cstddef>
#include <cstdint>

namespace narrowtab {

// A report that a pass can read from its first byte as often as it needs.
// Failures throw RunError.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The next read starts at the first byte.
  virtual void rewind() = 0;
  // Up to cap bytes into buf; 0 only at the end.
  virtual size_t read(uint8_t* buf, size_t cap) = 0;
};

// Where a result goes. Failures throw RunError.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // All n bytes, or throws.
  virtual void write(const uint8_t* bytes, size_t n) = 0;
};

}  // namespace narrowtab
