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

Command readCommandLine(int argc, char** argv) {
  const char* name = firstArgument(argc, argv);
  if (name == nullptr) return {Action::NoFileName, nullptr};
  if (argc == 2) {
    if (std::strcmp(name, "--help") == 0) return {Action::ShowHelp, nullptr};
    if (std::strcmp(name, "--version") == 0) return {Action::ShowVersion, nullptr};
  }
  return {Action::Rewrite, name};
}

}  // namespace narrowtab
