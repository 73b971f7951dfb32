/*
 * Runs detectEncoding over short reports in memory and compares its choice with the expected one,
 * for several chunk sizes, since the choice must not depend on how the bytes arrive.
 */
#include "text/detect_encoding.h"

#include <gtest/gtest.h>

#include <ostream>

#include "testing/string_streams.h"

namespace narrowtab {
namespace {

struct DetectCase {
  const char* name;
  std::string bytes;
  Encoding expected;
};

void PrintTo(const DetectCase& c, std::ostream* os) { *os << c.name; }

class Detect : public ::testing::TestWithParam<DetectCase> {};

TEST_P(Detect, ChoosesTheEncoding) {
  // One and two are less than the three bytes of a box character, so sequences get cut between
  // reads.
  for (size_t chunk : {size_t{1}, size_t{2}, size_t{1 << 16}}) {
    testing::StringSource source(GetParam().bytes, chunk);
    EXPECT_EQ(detectEncoding(source), GetParam().expected) << "chunk " << chunk;
  }
}

// One invalid byte outweighs the good sequence before it, and so does a sequence cut off at the
// end. After 0x1A the invalid bytes change nothing, because the scan has already stopped.
INSTANTIATE_TEST_SUITE_P(
    Cases, Detect,
    ::testing::Values(DetectCase{"Utf8WithBox", "\xE2\x94\x82 \xD0\x96 \xE2\x94\x82\n", Encoding::Utf8},
                      DetectCase{"Utf8WithBomAndBox", "\xEF\xBB\xBF\xE2\x94\x8C\xE2\x94\x80\n", Encoding::Utf8},
                      DetectCase{"Utf8WithoutBox", "\xD0\x96\xD0\x96\n", Encoding::Utf8},
                      DetectCase{"Utf8CyrillicProse",
                                 "\xD0\x92 \xD0\xB4\xD0\xB5\xD0\xBA\xD0\xB0\xD0\xB1\xD1\x80\xD0\xB5\n", Encoding::Utf8},
                      DetectCase{"AsciiOnly", "| a | b |\n+---+\n", Encoding::Cp866},
                      DetectCase{"Cp866Box", "\xB3 \x80 \xB3\r\n", Encoding::Cp866},
                      DetectCase{"Utf8BoxThenInvalidByte", "\xE2\x94\x82\n\xFF\n", Encoding::Cp866},
                      DetectCase{"TruncatedAtEnd", "\xE2\x94\x82\n\xE2\x94", Encoding::Cp866},
                      DetectCase{"InvalidOnlyInTail", "\xE2\x94\x82\n\x1a\xFF\xFE", Encoding::Utf8},
                      DetectCase{"Empty", "", Encoding::Cp866}),
    [](const ::testing::TestParamInfo<DetectCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace narrowtab
