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
  // Room of the sink's own to write bytes in place, `least` of them at
  // least, or null where it lends none (then write is the way); `room` gets
  // its size. What is written there is the sink's once committed; the room
  // lasts until the next call of write, reserve or commit.
  virtual uint8_t* reserve(size_t least, size_t& room) {
    (void)least;
    room = 0;
    return nullptr;
  }
  // The first n bytes of the room reserved last hold bytes to write.
  virtual void commit(size_t n) { (void)n; }
};

}  // namespace narrowtab
