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

}  // namespace
}  // namespace narrowtab
