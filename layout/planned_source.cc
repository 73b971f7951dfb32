/*
 * Chains a PlannedSource per round over a report, each reading the previous one's output.
 */
#include "layout/planned_source.h"

namespace narrowtab {

ByteSource& stackRounds(ByteSource& report, const ReportPlan& plan, size_t rounds,
                        std::vector<std::unique_ptr<PlannedSource>>& stack) {
  ByteSource* source = &report;
  for (size_t i = 0; i < rounds; ++i) {
    stack.push_back(std::make_unique<PlannedSource>(*source, engineEncoding(plan), plan.rounds[i]));
    source = stack.back().get();
  }
  // With zero rounds this is the report itself.
  return *source;
}

}  // namespace narrowtab
