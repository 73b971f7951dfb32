#pragma once

// What the entry point takes from the operating system it was built for.

#ifdef _WIN32
#include "platform/win32_file_system.h"
#else
#include "platform/posix_file_system.h"
#endif

namespace narrowtab {

#ifdef _WIN32
using SystemFileSystem = Win32FileSystem;
#else
using SystemFileSystem = PosixFileSystem;
#endif

struct CommandArgument {
  const char* first;  // nullptr when there is no argument
  bool alone;         // no further argument follows it
};

// The first argument as the command line gives it, in the form the file
// services take. The name lives until the program ends.
CommandArgument reportNameArgument(int argc, char** argv);

}  // namespace narrowtab
