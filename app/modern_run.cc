#include "app/modern_run.h"

#include "io/report_files.h"
#include "layout/narrow_report.h"

namespace narrowtab {

ModernOutcome runModern(FileSystem& fs, const ModernCommand& command) {
  ModernOutcome outcome;
  outcome.report = command.reports.front();
  FileSource source(fs, outcome.report);
  NarrowOptions options;
  options.encoding = command.encoding;
  ReportPlan plan;
  try {
    plan = planReport(source, options);
  } catch (const RunError& e) {
    outcome.error = e;
    return outcome;
  }
  const ResultWriter write = [&](ByteSink& out) {
    writeReport(source, plan, out);
    source.close();
  };
  RewriteOutcome done;
  if (command.output && *command.output == "-") {
    done = writeToStandardOutput(fs, write);
  } else if (command.output && !fs.sameFile(outcome.report.c_str(), command.output->c_str())) {
    done = writeReplacing(fs, *command.output, write);
  } else if (changesReport(plan)) {
    done = rewriteInPlace(fs, outcome.report, write);
  }
  outcome.error = done.error;
  outcome.resultIn = done.resultIn;
  return outcome;
}

std::string modernFailureMessage(const ModernOutcome& outcome, const std::string& errorText) {
  std::string message = "narrowtab: " + outcome.report + ": " + errorText;
  if (outcome.resultIn.empty()) {
    message += "; the report is unchanged";
  } else {
    message += "; the complete result is in " + outcome.resultIn;
  }
  return message + "\n";
}

}  // namespace narrowtab
