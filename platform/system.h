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

// The name of the report as the command line gives it, in the form the file
// services take, or nullptr when there is no argument. The name lives until
// the program ends.
const char* reportNameArgument(int argc, char** argv);

}  // namespace narrowtab
