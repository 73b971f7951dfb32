#pragma once

// What the entry point takes from the operating system it was built for.

#include <string>
#include <vector>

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

// The first argument of the command line, owned by the caller.
struct CommandArgument {
  bool present = false;  // false when there is none or it holds only bytes up to 0x20
  std::string name;      // in the form the file services take
  bool alone = true;     // no further argument follows it
};

// The first argument as the command line gives it: on POSIX argv as the shell
// split it, on Windows the raw command line split as the console tools of DOS
// split it.
CommandArgument firstCommandArgument(int argc, char** argv);

// Every argument after the program's name, split GNU style: on POSIX argv
// as the shell split it, on Windows the command line split by the rules of
// the C runtime (quotes group, backslashes escape quotes), as UTF-8.
std::vector<std::string> commandArguments(int argc, char** argv);

// The directory for temporary files: TMPDIR (on Windows TEMP) or the
// system's own.
std::string temporaryDirectory();

// The system's own words for an error number that a file service returned.
std::string errorText(int code);

// Has the allocator keep what a report's run frees for the next report's,
// instead of handing it back to the system and asking for it again: a run
// over many small reports otherwise spends much of its time in the system.
// What the process holds at most stays what one report's run needs.
void keepFreedMemory();

}  // namespace narrowtab
