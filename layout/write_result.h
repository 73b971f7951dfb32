#pragma once

#include <cstddef>
#include <cstdint>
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
            uint64_t) override;

  // The sink's room, with the line end's after the body.
  uint8_t* room(size_t n) override { return lend(n + MaxLineEnd) ? lent_ + used_ : nullptr; }

  void end(LineReader& reader) override;

 private:
  // Whether the sink lends room for n bytes more, after the bytes held so
  // far: its room is asked for only when none of this writer's own buffer
  // is waiting, so that a sink that lends none is asked once a buffer.
  bool lend(size_t n);

  // Into room the sink lends, where it lends any: the bytes are then copied
  // once, not twice.
  void put(const uint8_t* bytes, size_t n);

  void flush();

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
            size_t afterSize, uint64_t drop) override;
  // The second's: the first only reads the line.
  uint8_t* room(size_t n) override { return second_.room(n); }

  void end(LineReader& reader) override;

 private:
  LineConsumer& first_;
  LineConsumer& second_;
};

}  // namespace narrowtab
