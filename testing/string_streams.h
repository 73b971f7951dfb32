#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "streams/byte_stream.h"

namespace narrowtab::testing {

// A report held in a string. `chunk` bounds every read, so that tests can
// make lines and characters straddle reads.
class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string bytes, size_t chunk = 1 << 16);
  void rewind() override;
  size_t read(uint8_t* buf, size_t cap) override;
  // How many times the report was read from its start.
  int rewinds() const { return rewinds_; }

 private:
  std::string bytes_;
  size_t chunk_;
  size_t pos_ = 0;
  int rewinds_ = 0;
};

// Collects what is written.
class StringSink : public ByteSink {
 public:
  void write(const uint8_t* bytes, size_t n) override;
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace narrowtab::testing
