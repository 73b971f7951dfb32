#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/posix_command_line.h"
#include "platform/system.h"

namespace narrowtab {

// The shell has already split the line and taken the quotes away.
CommandArgument firstCommandArgument(int argc, char** argv) {
  const char* first = firstArgument(argc, argv);
  if (first == nullptr) return {};
  return {true, first, argc == 2};
}

std::vector<std::string> commandArguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) args.emplace_back(argv[i]);
  return args;
}

std::string temporaryDirectory() {
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

std::string errorText(int code) {
  if (code == ErrDiskFull) return std::strerror(ENOSPC);
  if (code == ErrNotRegular) return "not a regular file";
  return std::strerror(code);
}

}  // namespace narrowtab
