/*
 * Runs one table of command lines through both firstArgument and firstCommandArgument and checks
 * that they agree: where the first returns nullptr the second reports nothing present, and
 * otherwise both give the expected name.
 */
#include "platform/posix_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system.h"
#include "testing/argv.h"

namespace narrowtab {
namespace {

using testing::Argv;

TEST(FirstArgument, Cases) {
  struct Case {
    std::vector<std::string> args;
    const char* first;  // nullptr: none
    // Compared only in rows that have a name; the loop leaves the other rows earlier, so their
    // value has no effect.
    bool alone;
  };
  // Kept outside the table because its row stores a pointer to these characters.
  const std::string longName(300, 'n');
  const Case cases[] = {
      {{"narrowtab"}, nullptr, true},
      {{"narrowtab", ""}, nullptr, true},
      {{"narrowtab", " \t\x01\x1F "}, nullptr, true},
      {{"narrowtab", " \t", "second.txt"}, nullptr, true},
      {{"narrowtab", "a.txt", "b.txt"}, "a.txt", false},
      {{"narrowtab", "a.txt"}, "a.txt", true},
      // The shell has split the line: a blank and quotes inside stay.
      {{"narrowtab", "my report.txt"}, "my report.txt", true},
      {{"narrowtab", "\"q\""}, "\"q\"", true},
      {{"narrowtab", longName}, longName.c_str(), true},
  };
  for (const Case& c : cases) {
    Argv a(c.args);
    const std::string shown = ::testing::PrintToString(c.args);
    const char* got = firstArgument(a.argc(), a.argv());
    const CommandArgument argument = firstCommandArgument(a.argc(), a.argv());
    if (c.first == nullptr) {
      EXPECT_EQ(got, nullptr) << shown;
      EXPECT_FALSE(argument.present) << shown;
      continue;
    }
    // The name is the argument itself.
    EXPECT_EQ(got, a.argv()[1]) << shown;
    EXPECT_TRUE(argument.present) << shown;
    EXPECT_EQ(argument.name, c.first) << shown;
    EXPECT_EQ(argument.alone, c.alone) << shown;
  }
}

}  // namespace
}  // namespace narrowtab
