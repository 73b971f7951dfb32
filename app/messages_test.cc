#include "app/messages.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp866.h"

namespace narrowtab {
namespace {

// The stored CP866 bytes read as the system's own texts, in both forms the
// console shows them in.
TEST(Messages, ReadAsTheirTexts) {
  struct Case {
    std::span<const uint8_t> message;
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {NoFileName, "Не введено имя файла", u"Не введено имя файла"},
      {NoTable, "В файле нет таблицы", u"В файле нет таблицы"},
  };
  for (const Case& c : cases) {
    std::string out(256, '\0');
    out.resize(cp866ToUtf8(c.message, out));
    EXPECT_EQ(out, c.utf8);
    std::u16string out16(256, u'\0');
    out16.resize(cp866ToUtf16(c.message, out16));
    EXPECT_EQ(out16, c.utf16);
  }
}

}  // namespace
}  // namespace narrowtab
