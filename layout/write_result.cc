/*
 * Passes finished lines to a sink, or to two consumers in turn. Bytes go into room the sink lends
 * or gather in a buffer, and at most one of the two holds bytes waiting, which keeps the output in
 * order. end() comes last: it flushes what is held before the tail is copied.
 */
#include "layout/write_result.h"

#include <cstring>

namespace narrowtab {

void LineWriter::line(LineRole, size_t, const LineView& before, const DecodedLine&, const uint8_t* after,
                      size_t afterSize, uint64_t) {
  if (lent_ && after == lent_ + used_ && afterSize <= room_) {  // made in the room lent: in place already
    used_ += afterSize;
    room_ -= afterSize;
  } else {
    put(after, afterSize);
  }
  put(before.end, before.endSize);
}

void LineWriter::end(LineReader& reader) {
  flush();
  reader.copyTail(out_);
}

bool LineWriter::lend(size_t n) {
  if (lent_ && n <= room_) return true;
  if (lent_) {
    out_.commit(used_);
    lent_ = nullptr;
    used_ = room_ = 0;
  }
  // Buffered bytes belong earlier in the output, so no new room is taken until flush() has written
  // them.
  if (!buf_.empty()) return false;
  lent_ = out_.reserve(n, room_);
  return lent_ != nullptr;
}

void LineWriter::put(const uint8_t* bytes, size_t n) {
  if (lend(n)) {
    if (n > 0) std::memcpy(lent_ + used_, bytes, n);
    used_ += n;
    room_ -= n;
    return;
  }
  if (buf_.size() + n > WriteBuffer) {
    flush();
    // The flush above has put earlier bytes out first, so a piece this large can skip the buffer.
    if (n >= WriteBuffer) {
      out_.write(bytes, n);
      return;
    }
  }
  buf_.insert(buf_.end(), bytes, bytes + n);
}

void LineWriter::flush() {
  if (lent_) {
    out_.commit(used_);
    lent_ = nullptr;
    used_ = room_ = 0;
  }
  if (!buf_.empty()) out_.write(buf_.data(), buf_.size());
  buf_.clear();
}

void BothConsumers::line(LineRole role, size_t table, const LineView& before, const DecodedLine& decoded,
                         const uint8_t* after, size_t afterSize, uint64_t drop) {
  first_.line(role, table, before, decoded, after, afterSize, drop);
  second_.line(role, table, before, decoded, after, afterSize, drop);
}

void BothConsumers::end(LineReader& reader) {
  first_.end(reader);
  second_.end(reader);
}

}  // namespace narrowtab
