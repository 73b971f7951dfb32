/*
 * Picks an action by exact match; a file name stays the caller's own pointer.
 */
#include "app/command_line.h"

#include <cstring>

namespace narrowtab {

Command readCommand(const char* name, bool alone) {
  // strcmp below needs a non-null name.
  if (name == nullptr) return {Action::NoFileName, nullptr};
  if (alone) {
    if (std::strcmp(name, "--help") == 0) return {Action::ShowHelp, nullptr};
    if (std::strcmp(name, "--version") == 0) return {Action::ShowVersion, nullptr};
  }
  return {Action::Rewrite, name};
}

}  // namespace narrowtab
