#include "platform/posix_command_line.h"
#include "platform/system.h"

namespace narrowtab {

// The shell has already split the line and taken the quotes away.
CommandArgument firstCommandArgument(int argc, char** argv) {
  const char* first = firstArgument(argc, argv);
  if (first == nullptr) return {};
  return {true, first, argc == 2};
}

}  // namespace narrowtab
