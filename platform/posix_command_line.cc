/*
 * Hands back argv[1] itself once it finds a byte above 0x20 in it.
 */
#include "platform/posix_command_line.h"

namespace narrowtab {

const char* firstArgument(int argc, char** argv) {
  if (argc < 2 || argv[1] == nullptr) return nullptr;
  for (const char* p = argv[1]; *p != '\0'; ++p) {
    // Without the cast, bytes from 0x80 up could be negative and count as blanks.
    if (static_cast<unsigned char>(*p) > 0x20) return argv[1];
  }
  return nullptr;
}

}  // namespace narrowtab
