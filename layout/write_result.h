#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "layout/report_walk.h"
#include "streams/byte_stream.h"

namespace narrowtab {

// Writes every line it is given, with its line end, to the sink, and the
// tail after the last; the lines go into room the sink lends where it lends
// any, so that their bytes are copied once.
class LineWriter : public LineConsumer {
 public:
  static constexpr size_t WriteBuffer = 1 << 16;
  static constexpr size_t MaxLineEnd = 3;  // CR CR LF

  explicit LineWriter(ByteSink& out) : out_(out) { buf_.reserve(WriteBuffer); }

  void line(LineRole, size_t, const LineView& before, const DecodedLine&, const uint8_t* after, size_t afterSize,
            uint64_t) override {
    if (lent_ && after == lent_ + used_ && afterSize <= room_) {  // made in the room lent: in place already
      used_ += afterSize;
      room_ -= afterSize;
    } else {
      put(after, afterSize);
    }
    put(before.end, before.endSize);
  }

  // The sink's room, with the line end's after the body.
  uint8_t* room(size_t n) override { return lend(n + MaxLineEnd) ? lent_ + used_ : nullptr; }

  void end(LineReader& reader) override {
    flush();
    reader.copyTail(out_);
  }

 private:
  // Whether the sink lends room for n bytes more, after the bytes held so
  // far: its room is asked for only when none of this writer's own buffer
  // is waiting, so that a sink that lends none is asked once a buffer.
  bool lend(size_t n) {
    if (lent_ && n <= room_) return true;
    if (lent_) {
      out_.commit(used_);
      lent_ = nullptr;
      used_ = room_ = 0;
    }
    if (!buf_.empty()) return false;
    lent_ = out_.reserve(n, room_);
    return lent_ != nullptr;
  }

  // Into room the sink lends, where it lends any: the bytes are then copied
  // once, not twice.
  void put(const uint8_t* bytes, size_t n) {
    if (lend(n)) {
      if (n > 0) std::memcpy(lent_ + used_, bytes, n);
      used_ += n;
      room_ -= n;
      return;
    }
    if (buf_.size() + n > WriteBuffer) {
      flush();
      if (n >= WriteBuffer) {
        out_.write(bytes, n);
        return;
      }
    }
    buf_.insert(buf_.end(), bytes, bytes + n);
  }

  void flush() {
    if (lent_) {
      out_.commit(used_);
      lent_ = nullptr;
      used_ = room_ = 0;
    }
    if (!buf_.empty()) out_.write(buf_.data(), buf_.size());
    buf_.clear();
  }

  ByteSink& out_;
  std::vector<uint8_t> buf_;
  uint8_t* lent_ = nullptr;  // the sink's room, used_ bytes of it written, room_ left
  size_t used_ = 0;
  size_t room_ = 0;
};

// Hands every line to two consumers, in turn.
class BothConsumers : public LineConsumer {
 public:
  BothConsumers(LineConsumer& first, LineConsumer& second) : first_(first), second_(second) {}

  void line(LineRole role, size_t table, const LineView& before, const DecodedLine& decoded, const uint8_t* after,
            size_t afterSize, uint64_t drop) override {
    first_.line(role, table, before, decoded, after, afterSize, drop);
    second_.line(role, table, before, decoded, after, afterSize, drop);
  }
  // The second's: the first only reads the line.
  uint8_t* room(size_t n) override { return second_.room(n); }

  void end(LineReader& reader) override {
    first_.end(reader);
    second_.end(reader);
  }

 private:
  LineConsumer& first_;
  LineConsumer& second_;
};

}  // namespace narrowtab
