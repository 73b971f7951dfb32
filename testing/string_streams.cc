/*
 * An in-memory source hands out its string in pieces of at most one chunk, and a sink appends what
 * it is given.
 */
#include "testing/string_streams.h"

#include <algorithm>
#include <cstring>

namespace narrowtab::testing {

// A chunk of 0 becomes 1, since every read would otherwise return 0.
StringSource::StringSource(std::string bytes, size_t chunk) : bytes_(std::move(bytes)), chunk_(chunk ? chunk : 1) {}

void StringSource::rewind() {
  pos_ = 0;
  ++rewinds_;
}

size_t StringSource::read(uint8_t* buf, size_t cap) {
  size_t n = std::min({cap, chunk_, bytes_.size() - pos_});
  if (n) std::memcpy(buf, bytes_.data() + pos_, n);
  pos_ += n;
  return n;
}

void StringSink::write(const uint8_t* bytes, size_t n) { bytes_.append(reinterpret_cast<const char*>(bytes), n); }

}  // namespace narrowtab::testing
