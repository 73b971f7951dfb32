/*
 * Checks both wordings after a conversion from CP866 to UTF-8.
 */
#include "app/loss_message.h"

#include <gtest/gtest.h>

#include "testing/report_text.h"

namespace narrowtab {
namespace {

TEST(LossMessage, NamesTheLine) {
  EXPECT_EQ(testing::utf8(lossMessage({RunOutcome::LineTooLong, 17})),
            "Строка 17 длиннее 1500 знаков: файл не изменён");
  // This number is above 4294967295, so a line number cut to 32 bits would fail here.
  EXPECT_EQ(testing::utf8(lossMessage({RunOutcome::ZeroByte, 123456789012})),
            "В строке 123456789012 нулевой байт: файл не изменён");
}

}  // namespace
}  // namespace narrowtab
