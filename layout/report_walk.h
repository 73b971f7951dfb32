#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "layout/line_consumer.h"
#include "layout/page_plans.h"
#include "layout/paragraphs.h"
#include "layout/table_plan.h"
#include "streams/byte_stream.h"
#include "text/decoded_line.h"
#include "text/line_reader.h"

namespace narrowtab {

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
  ReportWalker(ByteSource& report, Encoding encoding, const PagePlans& tables, LineConsumer& out,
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
void walkReport(ByteSource& report, Encoding encoding, const PagePlans& tables, LineConsumer& out,
                bool rememberLayouts = true);

}  // namespace narrowtab
