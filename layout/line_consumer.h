#pragma once

#include <cstddef>
#include <cstdint>

#include "layout/paragraphs.h"
#include "text/decoded_line.h"
#include "text/line_reader.h"

namespace narrowtab {

// Receives every line of a report with what it becomes.
class LineConsumer {
 public:
  virtual ~LineConsumer() = default;
  // `table` is the line's table, or for an outside line its reference table;
  // SIZE_MAX for an empty line, and for an outside line that follows no
  // table (there is none, or its paragraph holds a tab and stays as it is).
  // The result keeps the line's prefix and line end; `after` is its new
  // body, and is `before.body` itself when the line is unchanged.
  //
  // `drop`, for a table line of one-column glyphs, numbers what the walk
  // took from it: every line given the same number has the same layout and
  // lost the same columns, the line after being the line before without
  // them, and no two layouts or drops share a number in one walk. 0 for a
  // line that has none.
  virtual void line(LineRole role, size_t table, const LineView& before, const DecodedLine& decoded,
                    const uint8_t* after, size_t afterSize, uint64_t drop) = 0;
  // Room of the consumer's own where the walk may make the new body of the
  // next line, up to n bytes, and hand it to line() as `after`; null where
  // it lends none. The room lasts until that call.
  virtual uint8_t* room(size_t n) {
    (void)n;
    return nullptr;
  }
  // After the last line; the reader is at the tail.
  virtual void end(LineReader& reader) = 0;
};

}  // namespace narrowtab
