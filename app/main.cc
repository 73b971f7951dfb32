// narrowtab: makes the box-drawn table of a CP866 report narrower and
// rewrites the report in place.

#include <cstdlib>
#include <memory>

#include "app/failure_line.h"
#include "app/messages.h"
#include "app/run.h"
#include "platform/console.h"
#include "platform/system.h"

int main(int argc, char** argv) {
  using namespace narrowtab;
  installInterruptHandlers();
  prepareConsole();

  const char* fileName = reportNameArgument(argc, argv);
  if (fileName == nullptr) {
    writeMessage(kNoFileName);
    return 0;
  }

  SystemFileSystem fs;
  auto run = std::make_unique<RunState>(fs);
  try {
    if (runNarrowtab(*run, fileName) == RunOutcome::NoTable) writeMessage(kNoTable);
  } catch (const RunError& error) {
    const FailureLine line = formatFailureLine(error);
    writeStandardOutput({line.text.data(), line.length});
    // Nothing is closed, flushed or erased: the system releases the handles.
    std::_Exit(error.code());
  }
  return 0;
}
