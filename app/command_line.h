#pragma once

namespace narrowtab {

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
// asks for; `alone` when no further argument follows it. "--help" and
// "--version" are requests only when they stand alone: with anything after
// them, as with every other first argument, they name the report, and
// "./--help" always reaches a file of that name.
Command readCommand(const char* first, bool alone);

}  // namespace narrowtab
