// narrowtab: makes the box-drawn table of a CP866 report narrower and
// rewrites the report in place.

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/failure_line.h"
#include "app/loss_message.h"
#include "app/messages.h"
#include "app/modern_options.h"
#include "app/modern_run.h"
#include "app/report_tree.h"
#include "app/run.h"
#include "app/usage.h"
#include "platform/console.h"
#include "platform/stop_request.h"
#include "platform/system.h"

namespace {

// Exit code of --help or --version when standard output cannot take the text.
constexpr int ExitOutputFailed = 1;

int printText(std::string_view text) {
  return narrowtab::writeStandardOutput({text.data(), text.size()}) ? 0 : ExitOutputFailed;
}

// The modern invocation: each report in turn, in place, to -o or, for "-",
// from standard input to standard output. A failed report gets its line and
// the run goes on; a stop request ends it after the report at hand.
int runModernInvocation(const narrowtab::Console& console, const std::vector<std::string>& args) {
  using namespace narrowtab;
  const ModernCommand command = readModernCommand(args);
  switch (command.action) {
    case ModernCommand::Action::ShowHelp:
      return printText(UsageText);
    case ModernCommand::Action::ShowVersion:
      return printText(VersionText);
    case ModernCommand::Action::UsageError:
      console.writeText("narrowtab: " + command.error + "\nTry 'narrowtab --help' for more information.\n");
      return ExitUsage;
    case ModernCommand::Action::Rewrite:
      break;
  }
  installStopRequestHandlers();
  keepFreedMemory();
  SystemFileSystem fs;
  ModernCommand run = command;
  if (run.color == ModernCommand::Color::Auto) {
    run.color = standardOutputIsTerminal() ? ModernCommand::Color::Always : ModernCommand::Color::Never;
  }
  bool failed = false;
  bool wouldChange = false;
  // With -r a directory stands for the reports under it; without, it is a
  // failure of its own.
  std::vector<std::string> reports;
  for (const std::string& arg : run.reports) {
    if (arg == "-" || fs.kindOf(arg.c_str()) != FileKind::Directory) {
      reports.push_back(arg);
    } else if (!run.recursive) {
      failed = true;
      console.writeText("narrowtab: " + arg + ": Is a directory (use -r)\n");
    } else {
      std::vector<std::pair<std::string, int>> unlisted;
      collectReports(fs, arg, reports, unlisted);
      for (const auto& [dir, err] : unlisted) {
        failed = true;
        console.writeText("narrowtab: " + dir + ": " + errorText(err) + "\n");
      }
    }
  }
  size_t files = 0, narrowed = 0, withoutTable = 0, failures = 0;
  for (const std::string& report : reports) {
    if (fs.stopRequested()) break;
    const ModernOutcome outcome = runModernArgument(fs, run, report, temporaryDirectory());
    ++files;
    if (outcome.error) {
      ++failures;
    } else if (outcome.changes) {
      ++narrowed;
    } else if (outcome.summary && outcome.summary->tables == 0) {
      ++withoutTable;
    }
    if (run.check && !outcome.error && outcome.changes) {
      wouldChange = true;
      console.writeText(report + ": would be narrowed\n");
    }
    if (!outcome.error && fs.stopRequested()) {
      // Asked to stop during its copy back, which is never left half done.
      console.writeText("narrowtab: " + report + ": interrupted once the report was done\n");
    } else if (outcome.error) {
      failed = true;
      const int code = outcome.error->code();
      console.writeText(modernFailureMessage(outcome, code == ErrInterrupted ? "interrupted" : errorText(code)));
    } else {
      if (!outcome.tooWide.empty())
        widthWarnings(report, outcome.tooWide, command.width, command.tabSize != 0,
                      [&](std::string_view text) { console.writeText(text); });
      if ((command.verbose || command.dryRun) && outcome.summary) {
        console.writeText(summaryLine(report, *outcome.summary, run.dryRun && outcome.changes));
      }
    }
  }
  if (run.recursive && run.verbose) {
    console.writeText(std::to_string(files) + (files == 1 ? " file, " : " files, ") + std::to_string(narrowed) +
                      (run.dryRun || run.check || run.diff ? " would be narrowed, " : " narrowed, ") +
                      std::to_string(withoutTable) + " without a table, " + std::to_string(failures) + " failed\n");
  }
  if (fs.stopRequested()) return ExitInterrupted;
  if (run.check) return failed ? ExitCheckFailed : wouldChange ? ExitFailure : 0;
  return failed ? ExitFailure : 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace narrowtab;
  installInterruptHandlers();
  const Console console;

  const std::vector<std::string> args = commandArguments(argc, argv);
  if (isModernCommandLine(args)) return runModernInvocation(console, args);

  const CommandArgument argument = firstCommandArgument(argc, argv);
  const Command command = readCommand(argument.present ? argument.name.c_str() : nullptr, argument.alone);
  switch (command.action) {
    case Action::NoFileName:
      console.writeMessage(NoFileName);
      return 0;
    case Action::ShowHelp:
      return printText(UsageText);
    case Action::ShowVersion:
      return printText(VersionText);
    case Action::Rewrite:
      break;
  }

  SystemFileSystem fs;
  auto run = std::make_unique<RunState>(fs);
  try {
    const RunResult result = runNarrowtab(*run, command.fileName);
    switch (result.outcome) {
      case RunOutcome::Rewritten:
        break;
      case RunOutcome::NoTable:
        console.writeMessage(NoTable);
        break;
      case RunOutcome::LineTooLong:
      case RunOutcome::ZeroByte: {
        const std::string message = lossMessage(result);
        console.writeMessage({reinterpret_cast<const uint8_t*>(message.data()), message.size()});
        return ExitDataError;
      }
    }
  } catch (const RunError& error) {
    const FailureLine line = formatFailureLine(error);
    writeStandardOutput({line.text.data(), line.length});
    // Nothing is closed, flushed or erased: the system releases the handles.
    std::_Exit(error.code());
  }
  return 0;
}
