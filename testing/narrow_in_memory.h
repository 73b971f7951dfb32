#pragma once

// The modern engine run on a report held in memory: planned, then written.

#include <cstddef>
#include <cstdint>
#include <string>

#include "layout/narrow_report.h"

namespace narrowtab::testing {

struct NarrowedReport {
  ReportPlan plan;
  std::string bytes;  // the result
  // Without a width: whether the draft checked out, and then the result
  // written from it and its plan, which must be the same as above.
  bool draftHeld = false;
  std::string draftBytes;
  ReportPlan draftPlan;
};

// Reads the report in pieces of `chunk` bytes, so that characters and line
// ends fall across reads.
NarrowedReport narrowInMemory(const std::string& report, Encoding encoding = Encoding::Auto, uint32_t width = 0,
                              size_t chunk = 4093, uint8_t padding = 0);

// What writeReport writes of the report under the plan.
std::string writtenResult(const std::string& report, const ReportPlan& plan);

}  // namespace narrowtab::testing
