/*
 * Checks the exact bytes of failure lines across several codes, sites and operations.
 */
#include "app/failure_line.h"

#include <gtest/gtest.h>

#include <string>

namespace narrowtab {
namespace {

std::string text(int code, Site site, FileOp op) {
  const FailureLine line = formatFailureLine(RunError(code, site, op));
  return std::string(line.text.data(), line.length);
}

TEST(FailureLine, ThreeDigitsAndUpperCaseHex) {
  EXPECT_EQ(text(2, {0x0001, 0x0010}, FileOp::Open), "Runtime error 002 at 0001:0010.\r\n");
  // The operation shows in the offset's last digit: Write turns 0030 into 0033.
  EXPECT_EQ(text(101, {0x0005, 0x0030}, FileOp::Write), "Runtime error 101 at 0005:0033.\r\n");
  EXPECT_EQ(text(13, {0x00AB, 0x00C0}, FileOp::Erase), "Runtime error 013 at 00AB:00C6.\r\n");
  // Three digits are only a minimum, so 1234 is printed whole.
  EXPECT_EQ(text(1234, {0xFFFF, 0xFFF0}, FileOp::Read), "Runtime error 1234 at FFFF:FFF2.\r\n");
}

}  // namespace
}  // namespace narrowtab
