#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

namespace narrowtab {

// Room for bytes read into it or gathered for writing, left unset as a
// plain array is: bytes always written before they are read cost nothing
// till they are used, where a vector would clear them first. A run over
// many short reports makes and frees such room many times for each.
class ByteBuffer {
 public:
  ByteBuffer() = default;
  explicit ByteBuffer(size_t size)
      : bytes_(std::make_unique_for_overwrite<uint8_t[]>(size)), size_(size), room_(size) {}
  ByteBuffer(ByteBuffer&& o) noexcept
      : bytes_(std::move(o.bytes_)), size_(std::exchange(o.size_, 0)), room_(std::exchange(o.room_, 0)) {}
  ByteBuffer& operator=(ByteBuffer&& o) noexcept {
    bytes_ = std::move(o.bytes_);
    size_ = std::exchange(o.size_, 0);
    room_ = std::exchange(o.room_, 0);
    return *this;
  }

  size_t size() const { return size_; }
  uint8_t* data() { return bytes_.get(); }
  const uint8_t* data() const { return bytes_.get(); }
  // `size` bytes: those held up to it stay, any past them are unset. Room
  // grown is at least twice the bytes held, as a vector's, so that a buffer
  // grown a read at a time (a line longer than any read) is copied a few
  // times, not once a read.
  void resize(size_t size) {
    if (size > room_) {
      const size_t room = std::max(size, 2 * size_);
      auto grown = std::make_unique_for_overwrite<uint8_t[]>(room);
      if (size_ > 0) std::memcpy(grown.get(), bytes_.get(), size_);
      bytes_ = std::move(grown);
      room_ = room;
    }
    size_ = size;
  }
  friend void swap(ByteBuffer& a, ByteBuffer& b) noexcept {
    std::swap(a.bytes_, b.bytes_);
    std::swap(a.size_, b.size_);
    std::swap(a.room_, b.room_);
  }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
  size_t size_ = 0;
  size_t room_ = 0;
};

}  // namespace narrowtab
