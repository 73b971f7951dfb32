#include "platform/win32_command_tail.h"

#include <gtest/gtest.h>

#include <string>

namespace narrowtab {
namespace {

TEST(FirstArgumentOfCommandLine, Cases) {
  struct Case {
    std::u16string line;
    std::u16string first;
  };
  const Case cases[] = {
      {u"", u""},
      {u"narrowtab", u""},
      {u"narrowtab   \t ", u""},
      {u"narrowtab a.txt", u"a.txt"},
      {u"narrowtab.exe a.txt b.txt", u"a.txt"},
      // The program's name: quoted, with a blank in it, or with quotes inside.
      {u"\"C:\\Program Files\\narrowtab.exe\" a.txt", u"a.txt"},
      {u"C:\\Pro\"gram Fi\"les\\narrowtab.exe a.txt", u"a.txt"},
      {u"\"narrowtab\"a.txt b.txt", u"b.txt"},
      {u"narrowtab\ta.txt", u"a.txt"},
      // Every character up to 0x20 separates; quotes are ordinary characters.
      {u"narrowtab \x01\x1F\r\na.txt\x7F\x02tail", u"a.txt\x7F"},
      {u"narrowtab \"my report.txt\"", u"\"my"},
      {u"narrowtab \"\"", u"\"\""},
      {u"narrowtab отчёт.txt", u"отчёт.txt"},
      // A NUL ends the line.
      {std::u16string(u"narrowtab \0a.txt", 16), u""},
      {std::u16string(u"narrowtab a\0b", 13), u"a"},
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    EXPECT_EQ(firstArgumentOfCommandLine(cases[k].line), cases[k].first) << "case " << k;
  }
}

TEST(FirstArgumentOfCommandLine, ASurrogatePairIsPartOfTheArgument) {
  const std::u16string line = u"n \U0001F4C4.txt x";
  EXPECT_EQ(firstArgumentOfCommandLine(line), u"\U0001F4C4.txt");
}

}  // namespace
}  // namespace narrowtab
