#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/modern_options.h"
#include "io/run_error.h"
#include "layout/narrow_report.h"
#include "layout/table_summary.h"
#include "platform/file_system.h"

namespace narrowtab {

// Exit codes of the modern invocation.
inline constexpr int ExitFailure = 1;
inline constexpr int ExitUsage = 2;
inline constexpr int ExitInterrupted = 130;
// --check: a report could not be read, told apart from one that would change.
inline constexpr int ExitCheckFailed = 3;

// How the run of one report ended: `error` is the first failure, and
// `resultIn` names the file that holds the complete result after it (empty
// when the report, or the output file, is as it was). `summary` is there
// once the report was read.
struct ModernOutcome {
  std::string report;  // as the command line names it
  std::optional<RunError> error;
  std::string resultIn;
  std::optional<ReportSummary> summary;
  bool changes = false;  // the result is not the report byte for byte (--check)
  std::string about;     // the file the error is about where it is not the report (the backup, -o's file)
  bool missing = false;  // the report does not exist
  // With -w: the tables whose narrowest result is wider than it, held as the
  // plan holds its pages, so that a table printed over many pages takes
  // little room.
  PageSummaries tooWide;
};

// Narrows every table of one report, read from `path` (the report itself,
// or the copy of standard input for "-"): in place, to the output file or to
// standard output, or, for a dry run, nowhere. The report is locked against
// other runs from the first read to the end of its rewrite. In place, a
// report whose result is the report itself is left untouched; -o naming the
// report itself, by any path, is the in-place rewrite.
ModernOutcome runModernReport(FileSystem& fs, const ModernCommand& command, const std::string& report,
                              const std::string& path, const std::optional<std::string>& output);

// One report of the command line: a file by its name, or for "-" standard
// input, or a pipe by its name, copied once into a file of this run's own in
// `temporaryDirectory` (erased again at the end) whose result goes to -o or
// to standard output.
ModernOutcome runModernArgument(FileSystem& fs, const ModernCommand& command, const std::string& report,
                                const std::string& temporaryDirectory);

// "narrowtab: NAME: " and the reason: the system's message for the error
// (`errorText`), then what holds the result.
std::string modernFailureMessage(const ModernOutcome& outcome, const std::string& errorText);

// One warning line for each table too wide for the width, with a line end:
// "narrowtab: NAME: table at line 12: 97 columns, wider than 80". The text
// is handed to `write` a piece of whole lines at a time, so that however many
// lines there are, little of it is held.
void widthWarnings(const std::string& report, const PageSummaries& tooWide, uint32_t width, bool tabsTried,
                   const std::function<void(std::string_view)>& write);

// "NAME: 2 tables, 69 -> 51 columns", or "NAME: no table", with a line end;
// for a report a dry run would change, "NAME: would narrow 2 tables, ...".
std::string summaryLine(const std::string& report, const ReportSummary& summary, bool wouldNarrow = false);

}  // namespace narrowtab
