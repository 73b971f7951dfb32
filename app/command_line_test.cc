#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace narrowtab {
namespace {

const char* first(std::vector<std::string> args) {
  static std::vector<std::string> store;
  store = std::move(args);
  static std::vector<char*> argv;
  argv.clear();
  for (std::string& a : store) argv.push_back(a.data());
  argv.push_back(nullptr);
  return firstArgument(static_cast<int>(store.size()), argv.data());
}

TEST(FirstArgument, Cases) {
  EXPECT_EQ(first({"narrowtab"}), nullptr);
  EXPECT_EQ(first({"narrowtab", ""}), nullptr);
  EXPECT_EQ(first({"narrowtab", " \t\x01\x1F "}), nullptr);
  EXPECT_EQ(first({"narrowtab", " \t", "second.txt"}), nullptr);
  EXPECT_STREQ(first({"narrowtab", "a.txt", "b.txt"}), "a.txt");
  // The shell has split the line: a blank and quotes inside stay.
  EXPECT_STREQ(first({"narrowtab", "my report.txt"}), "my report.txt");
  EXPECT_STREQ(first({"narrowtab", "\"q\""}), "\"q\"");
  const std::string longName(300, 'n');
  EXPECT_EQ(first({"narrowtab", longName}), longName);
}

// The command line as main receives it, with the program name first.
struct Argv {
  explicit Argv(std::vector<std::string> args) : store(std::move(args)) {
    for (std::string& a : store) pointers.push_back(a.data());
    pointers.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(store.size()); }
  char** argv() { return pointers.data(); }
  std::vector<std::string> store;
  std::vector<char*> pointers;
};

TEST(ReadCommandLine, Cases) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    const char* fileName;
  };
  const Case cases[] = {
      {{"narrowtab"}, Action::NoFileName, nullptr},
      {{"narrowtab", " \t"}, Action::NoFileName, nullptr},
      {{"narrowtab", "--help"}, Action::ShowHelp, nullptr},
      {{"narrowtab", "--version"}, Action::ShowVersion, nullptr},
      // Only alone are they requests; otherwise they name the report.
      {{"narrowtab", "--help", "extra"}, Action::Rewrite, "--help"},
      {{"narrowtab", "--version", "--help"}, Action::Rewrite, "--version"},
      {{"narrowtab", "report.txt", "--help"}, Action::Rewrite, "report.txt"},
      {{"narrowtab", "./--help"}, Action::Rewrite, "./--help"},
      // Nothing else is an option: no short forms, no abbreviations, exact
      // bytes only.
      {{"narrowtab", "-h"}, Action::Rewrite, "-h"},
      {{"narrowtab", "--hel"}, Action::Rewrite, "--hel"},
      {{"narrowtab", "--HELP"}, Action::Rewrite, "--HELP"},
      {{"narrowtab", "--help "}, Action::Rewrite, "--help "},
      {{"narrowtab", " --version"}, Action::Rewrite, " --version"},
      {{"narrowtab", "--version=1"}, Action::Rewrite, "--version=1"},
      {{"narrowtab", "-"}, Action::Rewrite, "-"},
  };
  for (const Case& c : cases) {
    Argv a(c.args);
    const Command command = readCommandLine(a.argc(), a.argv());
    const std::string shown = ::testing::PrintToString(c.args);
    EXPECT_EQ(command.action, c.action) << shown;
    if (c.fileName == nullptr) {
      EXPECT_EQ(command.fileName, nullptr) << shown;
    } else {
      // The name is the argument itself, not a copy.
      EXPECT_EQ(command.fileName, a.argv()[1]) << shown;
      EXPECT_STREQ(command.fileName, c.fileName) << shown;
    }
  }
}

}  // namespace
}  // namespace narrowtab
