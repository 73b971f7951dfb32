#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>

namespace narrowtab {
namespace {

TEST(ReadCommand, Cases) {
  struct Case {
    const char* first;  // nullptr: no argument
    bool alone;
    Action action;
    const char* fileName;
  };
  const Case cases[] = {
      {nullptr, true, Action::NoFileName, nullptr},
      {"--help", true, Action::ShowHelp, nullptr},
      {"--version", true, Action::ShowVersion, nullptr},
      // Only alone are they requests; otherwise they name the report.
      {"--help", false, Action::Rewrite, "--help"},
      {"--version", false, Action::Rewrite, "--version"},
      {"report.txt", false, Action::Rewrite, "report.txt"},
      {"./--help", true, Action::Rewrite, "./--help"},
      // Nothing else is an option: no short forms, no abbreviations, exact
      // bytes only.
      {"-h", true, Action::Rewrite, "-h"},
      {"--hel", true, Action::Rewrite, "--hel"},
      {"--HELP", true, Action::Rewrite, "--HELP"},
      {"--help ", true, Action::Rewrite, "--help "},
      {" --version", true, Action::Rewrite, " --version"},
      {"--version=1", true, Action::Rewrite, "--version=1"},
      {"-", true, Action::Rewrite, "-"},
  };
  for (const Case& c : cases) {
    const std::string shown = std::string(c.first ? c.first : "(none)") + (c.alone ? " alone" : " with more");
    const Command command = readCommand(c.first, c.alone);
    EXPECT_EQ(command.action, c.action) << shown;
    if (c.fileName == nullptr) {
      EXPECT_EQ(command.fileName, nullptr) << shown;
    } else {
      // The name is the argument itself, not a copy.
      EXPECT_EQ(command.fileName, c.first) << shown;
    }
  }
}

}  // namespace
}  // namespace narrowtab
