#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "io/byte_buffer.h"
#include "streams/byte_stream.h"
#include "text/wide_vectors.h"

namespace narrowtab {

// One line as read: its bytes without the line end, and the line end itself
// (CR LF, CR CR LF, LF, a lone CR, or nothing on a last line). The views stay valid
// until the next call of LineReader::next.
struct LineView {
  const uint8_t* body = nullptr;
  size_t bodySize = 0;
  const uint8_t* end = nullptr;
  size_t endSize = 0;
  uint64_t number = 0;  // 1 for the first line
};

// Splits a report into lines from its first byte. A Ctrl-Z ends the lines:
// it and everything after it are the tail, kept byte for byte. A line may be
// of any length; memory grows with the longest line, not with the report.
class LineReader {
 public:
  // Rewinds the source.
  explicit LineReader(ByteSource& source);

  // The next line, or false at the end of the lines (the end of the report or
  // its Ctrl-Z).
  bool next(LineView& line);
  // Looks for line ends sixteen bytes a step even where the processor has
  // vectors of thirty-two: for tests, which hold the two to each other.
  void useNarrowVectors() { wideVectors_ = false; }

  // After next() returned false: writes the tail (from the Ctrl-Z to the end
  // of the report; nothing without a Ctrl-Z) to out.
  void copyTail(ByteSink& out);

  // The same, a piece at a time: up to cap bytes of the tail, 0 at its end.
  size_t readTail(uint8_t* buf, size_t cap);

 private:
  // Reads more bytes after the ones kept; false at the end of the report.
  bool fill();

  ByteSource& source_;
  ByteBuffer buf_;
  size_t start_ = 0;  // the first byte not yet given out
  size_t size_ = 0;   // bytes held in buf_
  bool eof_ = false;
  bool atTail_ = false;
  uint64_t number_ = 0;
  bool wideVectors_ = hasWideVectors();
};

}  // namespace narrowtab
