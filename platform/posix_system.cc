#include <cerrno>
#include <cstdlib>
#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#endif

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

void keepFreedMemory() {
#ifdef __GLIBC__
  // Blocks up to 1 MiB (a report's memos and buffers) come from the heap and
  // go back to it, and the heap's top is given back only past 16 MiB. The
  // larger blocks of a long line's window are mapped and unmapped, as before.
  ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 16 << 20);
#endif
}

}  // namespace narrowtab
