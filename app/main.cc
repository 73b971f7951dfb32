// narrowtab: makes the box-drawn table of a CP866 report narrower and
// rewrites the report in place.

#include <cstdlib>
#include <memory>
#include <string_view>

#include "app/command_line.h"
#include "app/failure_line.h"
#include "app/messages.h"
#include "app/run.h"
#include "app/usage.h"
#include "platform/console.h"
#include "platform/system.h"

namespace {

// Exit code of --help or --version when standard output cannot take the text.
constexpr int kExitOutputFailed = 1;

int printText(std::string_view text) {
  return narrowtab::writeStandardOutput({text.data(), text.size()}) ? 0 : kExitOutputFailed;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace narrowtab;
  installInterruptHandlers();
  prepareConsole();

  const CommandArgument argument = reportNameArgument(argc, argv);
  const Command command = readCommand(argument.first, argument.alone);
  switch (command.action) {
    case Action::NoFileName:
      writeMessage(kNoFileName);
      return 0;
    case Action::ShowHelp:
      return printText(kUsageText);
    case Action::ShowVersion:
      return printText(kVersionText);
    case Action::Rewrite:
      break;
  }

  SystemFileSystem fs;
  auto run = std::make_unique<RunState>(fs);
  try {
    if (runNarrowtab(*run, command.fileName) == RunOutcome::NoTable) writeMessage(kNoTable);
  } catch (const RunError& error) {
    const FailureLine line = formatFailureLine(error);
    writeStandardOutput({line.text.data(), line.length});
    // Nothing is closed, flushed or erased: the system releases the handles.
    std::_Exit(error.code());
  }
  return 0;
}
