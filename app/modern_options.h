#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "text/encoding.h"

namespace narrowtab {

// True when the command line asks for the modern invocation: some argument
// is an option, that is it begins with '-' and is not "-" alone ("--"
// included).
bool isModernCommandLine(const std::vector<std::string>& args);

struct ModernCommand {
  enum class Action { Rewrite, ShowHelp, ShowVersion, UsageError };
  Action action = Action::Rewrite;
  std::vector<std::string> reports;   // "-" is standard input
  std::optional<std::string> output;  // -o FILE; "-" for standard output
  Encoding encoding = Encoding::Auto;
  bool dryRun = false;     // -n: read every report, write nothing, summarise
  bool verbose = false;    // -v: a summary line after each report
  bool check = false;      // --check: write nothing; exit 1 when a report would change
  bool recursive = false;  // -r: a directory stands for the reports under it
  bool diff = false;       // --diff: write nothing; a unified diff of each report on standard output
  enum class Color { Auto, Always, Never };
  Color color = Color::Auto;          // --color: of the diff
  std::optional<std::string> backup;  // -b, --backup[=SUFFIX]: the suffix of the copy kept of a report
  uint32_t tabSize = 0;               // --expand-tabs[=N]: tabs of table lines to stops N apart; 0 leaves them
  uint32_t width = 0;                 // -w N: narrow each table only as far as column N; 0 for as far as it goes
  uint8_t padding = 0;                // -p N: blanks kept between a cell's text and each divider
  std::string error;                  // for UsageError: the reason, without the program's name
};

// Reads the options of the modern invocation, GNU style: options anywhere,
// "--" ends them, long options may be abbreviated and take "=VALUE".
// --help and --version win wherever they stand; otherwise an unknown
// option, a missing or wrong value, no report, or -o with more than one
// report is a usage error. `args` are the arguments after the program's name.
ModernCommand readModernCommand(const std::vector<std::string>& args);

// Every option the parser takes, long and short (0 for none), as --help and
// the man page must list them.
struct OptionName {
  const char* name;
  char letter;
};
std::vector<OptionName> modernOptionNames();

}  // namespace narrowtab
