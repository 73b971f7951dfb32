/*
 * Turns the arguments of the modern invocation into one ModernCommand by way of getopt_long. The
 * Options table serves both the parser and modernOptionNames, so the listed names follow what is
 * parsed; a new entry also needs a case in the switch and, if it has a letter, a place in the
 * short option string. Nothing is printed here: the first bad option is kept as text while parsing
 * goes on, and the checks at the end choose the action.
 */
#include "app/modern_options.h"

#include <getopt.h>

#include <algorithm>
#include <cstdint>

#include "layout/filler_runs.h"

namespace narrowtab {

bool isModernCommandLine(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    // The size test passes over an empty argument as well as "-". A report whose name begins with
    // '-' selects the modern form too.
    if (a.size() > 1 && a[0] == '-') return true;
  }
  return false;
}

namespace {

// The long options without a letter, numbered past every letter.
constexpr int CheckOption = 0x100;
constexpr int DiffOption = 0x101;
constexpr int ColorOption = 0x102;
constexpr int ExpandTabsOption = 0x103;
constexpr uint32_t DefaultTabSize = 8;
// No tab stops are further apart on any printer or terminal.
constexpr uint64_t MaxTabSize = 1000;

// Only the listed spellings match, so a mixed case such as "Utf-8" gives nullopt, which the caller
// turns into a usage error.
std::optional<Encoding> encodingNamed(const std::string& name) {
  if (name == "auto") return Encoding::Auto;
  if (name == "cp866" || name == "CP866" || name == "ibm866" || name == "IBM866") return Encoding::Cp866;
  if (name == "utf-8" || name == "UTF-8" || name == "utf8" || name == "UTF8") return Encoding::Utf8;
  if (name == "cp437" || name == "CP437" || name == "ibm437" || name == "IBM437") return Encoding::Cp437;
  if (name == "cp850" || name == "CP850" || name == "ibm850" || name == "IBM850") return Encoding::Cp850;
  if (name == "koi8-r" || name == "KOI8-R" || name == "koi8r" || name == "KOI8R") return Encoding::Koi8r;
  return std::nullopt;
}

// No paper or screen is wider; a larger number is more likely a slip.
constexpr uint64_t MaxWidth = 1000000;
// A positive number of columns, digits only, up to `most`.
std::optional<uint32_t> numberNamed(const std::string& text, uint64_t most) {
  // The limit counts digits, leading zeros included: 21 characters are refused even if their value
  // is 1.
  if (text.empty() || text.size() > 20) return std::nullopt;
  uint64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<uint64_t>(c - '0');
    // Testing after each digit keeps n from overflowing on long input. With a limit of 1000,
    // "1000" passes as 1, 10, 100, 1000, and "1001" is refused at its last digit.
    if (n > most) return std::nullopt;
  }
  // Zero is refused because a width or tab size of 0 in ModernCommand means the option is off.
  if (n == 0) return std::nullopt;
  return static_cast<uint32_t>(n);
}

}  // namespace

namespace {

// A null flag pointer makes getopt_long return the last field, which the switch tests. The
// all-zero entry ends the table for getopt_long and for the loop in modernOptionNames.
const option Options[] = {
    {"output", required_argument, nullptr, 'o'},
    {"encoding", required_argument, nullptr, 'e'},
    {"dry-run", no_argument, nullptr, 'n'},
    {"verbose", no_argument, nullptr, 'v'},
    {"width", required_argument, nullptr, 'w'},
    {"padding", required_argument, nullptr, 'p'},
    {"check", no_argument, nullptr, CheckOption},
    {"diff", no_argument, nullptr, DiffOption},
    {"color", optional_argument, nullptr, ColorOption},
    {"backup", optional_argument, nullptr, 'b'},
    {"recursive", no_argument, nullptr, 'r'},
    {"expand-tabs", optional_argument, nullptr, ExpandTabsOption},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

std::vector<OptionName> modernOptionNames() {
  std::vector<OptionName> names;
  for (const option* o = Options; o->name; ++o) {
    // 'o' is below 0x80 and is kept as a letter; CheckOption, 0x100, is not and gives 0.
    names.push_back({o->name, o->val < 0x80 ? static_cast<char>(o->val) : '\0'});
  }
  return names;
}

// getopt_long keeps its place in globals of the C library; they are reset
// here before each use, and nothing else in the program calls it.
ModernCommand readModernCommand(const std::vector<std::string>& args) {
  ModernCommand command;
  std::vector<std::string> store;
  store.reserve(args.size() + 1);
  // getopt_long starts at index 1, so slot 0 must hold a program name.
  store.push_back("narrowtab");
  store.insert(store.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(store.size() + 1);
  // These pointers lead into the strings of store, which must not change or go away until the
  // reports are copied out.
  for (std::string& a : store) argv.push_back(a.data());
  argv.push_back(nullptr);

  bool help = false;
  bool version = false;
  std::string error;
  // Silences the C library's own messages; the caller shows command.error instead.
  opterr = 0;
  // In glibc 0, unlike 1, also resets the scanner's hidden state, so an earlier parse cannot leak
  // into this one.
  optind = 0;
  const int argc = static_cast<int>(store.size());
  for (;;) {
    // The leading ':' makes a missing value return ':' instead of '?'. The "b::" takes only an
    // attached value: "-b.bak" sets the suffix, while "-b .bak" leaves ".bak" as a report.
    const int c = getopt_long(argc, argv.data(), ":o:e:w:p:b::nrvhV", Options, nullptr);
    if (c == -1) break;
    // getopt_long moves the pointers in argv, not the strings in store.
    const std::string given = optind > 0 && optind <= argc ? argv[static_cast<size_t>(optind - 1)] : "";
    switch (c) {
      case 'o':
        command.output = optarg;
        break;
      case 'e':
        if (auto e = encodingNamed(optarg)) {
          command.encoding = *e;
        } else if (error.empty()) {
          error = "invalid encoding '" + std::string(optarg) + "' (auto, cp866, utf-8, cp437, cp850 or koi8-r)";
        }
        break;
      case 'w':
        if (auto w = numberNamed(optarg, MaxWidth)) {
          command.width = *w;
        } else if (error.empty()) {
          error = "invalid width '" + std::string(optarg) + "' (a number of columns from 1 to 1000000)";
        }
        break;
      case 'p':
        // Zero is a valid padding but numberNamed refuses it, so it is matched first, and only as
        // "0": "00" is an error.
        if (std::string(optarg) == "0") {
          command.padding = 0;
        } else if (auto n = numberNamed(optarg, MaxPadding)) {
          command.padding = static_cast<uint8_t>(*n);
        } else if (error.empty()) {
          error = "invalid padding '" + std::string(optarg) + "' (a number of blanks from 0 to " +
                  std::to_string(MaxPadding) + ")";
        }
        break;
      case ExpandTabsOption:
        // optarg is null for the bare option; "--expand-tabs=" gives an empty string instead,
        // which numberNamed refuses.
        if (!optarg) {
          command.tabSize = DefaultTabSize;
        } else if (auto n = numberNamed(optarg, MaxTabSize)) {
          command.tabSize = *n;
        } else if (error.empty()) {
          error = "invalid tab size '" + std::string(optarg) + "' (a number of columns from 1 to 1000)";
        }
        break;
      case 'n':
        command.dryRun = true;
        break;
      case 'v':
        command.verbose = true;
        break;
      case 'r':
        command.recursive = true;
        break;
      case CheckOption:
        command.check = true;
        break;
      case DiffOption:
        command.diff = true;
        break;
      case ColorOption: {
        const std::string when = optarg ? optarg : "always";
        if (when == "auto") {
          command.color = ModernCommand::Color::Auto;
        } else if (when == "always") {
          command.color = ModernCommand::Color::Always;
        } else if (when == "never") {
          command.color = ModernCommand::Color::Never;
        } else if (error.empty()) {
          error = "invalid color '" + when + "' (auto, always or never)";
        }
        break;
      }
      case 'b':
        command.backup = optarg ? optarg : ".orig";
        // Only "--backup=" gets here with an empty suffix, since a bare -b leaves optarg null.
        if (command.backup->empty() && error.empty()) error = "the backup suffix is empty";
        break;
      case 'h':
        help = true;
        break;
      case 'V':
        version = true;
        break;
      case ':':
        if (error.empty()) error = "option '" + given + "' requires a value";
        break;
      default:
        if (error.empty()) {
          // optopt is 0 for an unknown long name, so the whole argument is quoted; for "-nx" it is
          // 'x' and only that letter is named.
          error = optopt != 0 ? "invalid option -- '" + std::string(1, static_cast<char>(optopt)) + "'"
                              : "unrecognized option '" + given + "'";
        }
        break;
    }
  }
  // getopt_long has by now moved the options ahead of the reports, unless POSIXLY_CORRECT is set,
  // so "a.txt -n b.txt" yields both names in their order.
  for (int i = optind; i < argc; ++i) command.reports.emplace_back(argv[static_cast<size_t>(i)]);
  optind = 0;

  // The order of these tests decides which message wins: a bad option value is reported before a
  // missing report.
  if (help) {
    command.action = ModernCommand::Action::ShowHelp;
  } else if (version) {
    command.action = ModernCommand::Action::ShowVersion;
  } else if (!error.empty()) {
    command.action = ModernCommand::Action::UsageError;
    command.error = error;
  } else if (command.reports.empty()) {
    command.action = ModernCommand::Action::UsageError;
    command.error = "no report given";
  } else if ((command.check || command.diff) && (command.output || command.backup)) {
    command.action = ModernCommand::Action::UsageError;
    command.error = std::string(command.check ? "--check" : "--diff") + " writes nothing: no -o or --backup with it";
  } else if (command.output && command.recursive) {
    // Refused even with one argument, since a directory may stand for many reports.
    command.action = ModernCommand::Action::UsageError;
    command.error = "-o takes one report, not -r";
  } else if (command.output && command.reports.size() > 1) {
    command.action = ModernCommand::Action::UsageError;
    command.error = "-o takes one report, " + std::to_string(command.reports.size()) + " given";
  }
  return command;
}

}  // namespace narrowtab
