/*
 * Plans a report and writes the result from one in-memory source, then, for a run without padding,
 * repeats the work through a draft over that same source so that the two results can be compared.
 */
#include "testing/narrow_in_memory.h"

#include "testing/string_streams.h"

namespace narrowtab::testing {

NarrowedReport narrowInMemory(const std::string& report, Encoding encoding, uint32_t width, size_t chunk,
                              uint8_t padding) {
  StringSource source(report, chunk);
  NarrowOptions options;
  options.encoding = encoding;
  options.width = width;
  options.padding = padding;
  NarrowedReport run;
  run.plan = planReport(source, options);
  StringSink sink;
  writeReport(source, run.plan, sink);
  run.bytes = sink.bytes();
  // With padding the draft fields keep their defaults, so draftHeld stays false there.
  if (padding == 0) {
    DraftPlan draft = draftPlan(source, encoding, width);
    StringSink drafted;
    run.draftHeld = writeDraft(source, draft, drafted);
    run.draftBytes = drafted.bytes();
    run.draftPlan = draft.plan;
  }
  return run;
}

std::string writtenResult(const std::string& report, const ReportPlan& plan) {
  StringSource in(report);
  StringSink out;
  writeReport(in, plan, out);
  return out.bytes();
}

}  // namespace narrowtab::testing
