#pragma once

namespace narrowtab {

// The first argument as the shell handed it, a blank inside it included, or
// nullptr when there is none or it holds only bytes 0x00 to 0x20. Further
// arguments are ignored.
const char* firstArgument(int argc, char** argv);

enum class Action {
  Rewrite,      // rewrite the report named `fileName`
  NoFileName,   // show "Не введено имя файла"
  ShowHelp,     // print the usage on standard output
  ShowVersion,  // print the name and the version on standard output
};

struct Command {
  Action action;
  const char* fileName;  // the report, for Rewrite only; nullptr otherwise
};

// What a command line whose first argument is `first` (nullptr for none)
// asks for; `alone` when no further argument follows it.
Command readCommand(const char* first, bool alone);

// What the command line asks for. "--help" and "--version" are requests only
// when they stand alone: with anything after them, as with every other first
// argument, they name the report, and "./--help" always reaches a file of
// that name.
Command readCommandLine(int argc, char** argv);

}  // namespace narrowtab
