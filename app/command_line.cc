#include "app/command_line.h"

#include <cstring>

namespace narrowtab {

const char* firstArgument(int argc, char** argv) {
  if (argc < 2 || argv[1] == nullptr) return nullptr;
  for (const char* p = argv[1]; *p != '\0'; ++p) {
    if (static_cast<unsigned char>(*p) > 0x20) return argv[1];
  }
  return nullptr;
}

Command readCommandLine(int argc, char** argv) { return readCommand(firstArgument(argc, argv), argc == 2); }

Command readCommand(const char* name, bool alone) {
  if (name == nullptr) return {Action::NoFileName, nullptr};
  if (alone) {
    if (std::strcmp(name, "--help") == 0) return {Action::ShowHelp, nullptr};
    if (std::strcmp(name, "--version") == 0) return {Action::ShowVersion, nullptr};
  }
  return {Action::Rewrite, name};
}

}  // namespace narrowtab
