#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "layout/paragraphs.h"
#include "layout/table_plan.h"
#include "streams/byte_stream.h"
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

// Goes through the report from its first byte and applies one round of a
// plan: every line of a table loses what its table's plan says; a run of
// outside lines follows its reference table (see OutsideKind), as a unit
// when it is short enough to be read ahead (a bounded window), line by line
// otherwise. Each step gives the consumer the next line, or the next run of
// outside lines.
//
// A table line of one-column glyphs whose layout its table has had before
// (under the same dividers above) loses what that line lost, without its
// cells being worked out again; `rememberLayouts` false works every line
// out, for tests.
class ReportWalker {
 public:
  ReportWalker(ByteSource& report, Encoding encoding, const std::vector<TablePlan>& tables, LineConsumer& out,
               bool rememberLayouts = true);
  ~ReportWalker();
  ReportWalker(const ReportWalker&) = delete;
  ReportWalker& operator=(const ReportWalker&) = delete;

  // False when every line has been given; the reader is then at the tail.
  bool step();
  LineReader& reader();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// Every step, then the consumer's end.
void walkReport(ByteSource& report, Encoding encoding, const std::vector<TablePlan>& tables, LineConsumer& out,
                bool rememberLayouts = true);

}  // namespace narrowtab
