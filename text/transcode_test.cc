#include "text/transcode.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "testing/string_streams.h"
#include "text/detect_encoding.h"
#include "text/encoding.h"

namespace narrowtab {
namespace {

struct ThroughCase {
  const char* name;
  std::string utf8;
  Encoding through;
};

class SingleByteFor : public ::testing::TestWithParam<ThroughCase> {};

TEST_P(SingleByteFor, FindsTheEncodingThatHasEveryCharacter) {
  testing::StringSource source(GetParam().utf8, 2);
  EXPECT_EQ(singleByteFor(source), GetParam().through);
}

INSTANTIATE_TEST_SUITE_P(Cases, SingleByteFor,
                         ::testing::Values(ThroughCase{"RussianAndBoxes", "┌──┐\r\n│Итог│\n╚═╝ №5 °", Encoding::Cp866},
                                           ThroughCase{"MarkAtTheStart", "\xEF\xBB\xBF│а│", Encoding::Cp866},
                                           ThroughCase{"MarkLater", "│а│\xEF\xBB\xBF", Encoding::Auto},
                                           ThroughCase{"WesternLetters", "│Café│ ß ½", Encoding::Cp437},
                                           ThroughCase{"BothAlphabets", "│Café│ Итог", Encoding::Auto},
                                           ThroughCase{"Wide", "│表│", Encoding::Auto},
                                           ThroughCase{"CombiningMark", "│е\xCC\x81│", Encoding::Auto},
                                           ThroughCase{"NotUtf8", "│\xFF│", Encoding::Auto},
                                           ThroughCase{"CutOffAtTheEnd", "│а\xD0", Encoding::Auto},
                                           ThroughCase{"TailCounts", "│а│\x1a\xFF", Encoding::Auto},
                                           ThroughCase{"Empty", "", Encoding::Cp866}),
                         [](const ::testing::TestParamInfo<ThroughCase>& info) {
                           return std::string(info.param.name);
                         });

// A reading on a guess stops at the first sequence that is no character of
// the code page, however the text is cut into reads: an overlong form, a
// lone continuation byte, a lead byte without its continuation, a
// character past the code page's. Such a report is never read whole, so it
// is never narrowed through the code page.
TEST(SingleByteSource, StopsAtWhatIsNoCharacterOfTheCodePage) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"\xE2\x94\x82 \xD0\xB0 \xE2\x94\x82", true},           // │ а │
      {"\xE2\x94\x82 \xC0\xA0 \xE2\x94\x82", false},          // an overlong blank
      {"\xE2\x94\x82 \xC1\xBF \xE2\x94\x82", false},          // an overlong DEL
      {"\xE2\x94\x82 \xE0\x80\xA0 \xE2\x94\x82", false},      // an overlong blank in three bytes
      {"\xE2\x94\x82 \x80 \xE2\x94\x82", false},              // a lone continuation byte
      {"\xE2\x94\x82 \xD0\x41 \xE2\x94\x82", false},          // a lead byte without its continuation
      {"\xE2\x94\x82 \xE8\xA1\xA8 \xE2\x94\x82", false},      // 表
      {"\xE2\x94\x82 \xED\xA0\x80 \xE2\x94\x82", false},      // a surrogate
      {"\xE2\x94\x82 \xF0\x9F\x98\x80 \xE2\x94\x82", false},  // past the basic plane
      // Letters, then a lead byte without its continuation or a letter of
      // no code page, in a run of letters and after one.
      {"\xE2\x94\x82 абвгдежзийк\xD0\x41 \xE2\x94\x82", false},
      {"\xE2\x94\x82 абв\xD1\xC0гдежзийк \xE2\x94\x82", false},
      {"\xE2\x94\x82 абвгд\xD1\xBFежзийк \xE2\x94\x82", false},  // ѿ
      {"\xE2\x94\x82 абвгдёжзийкЁЯяАа \xE2\x94\x82", true},
  };
  for (const auto& [utf8, whole] : cases) {
    for (size_t chunk : {1u, 3u, 64u}) {
      for (const std::string& padded : {utf8, std::string(40, ' ') + utf8 + std::string(40, ' ')}) {
        SCOPED_TRACE(::testing::PrintToString(padded) + " chunk " + std::to_string(chunk));
        testing::StringSource in(padded, chunk);
        SingleByteSource single(in, Encoding::Cp866, true);
        single.rewind();
        uint8_t buf[256];
        while (single.read(buf, sizeof buf) != 0) {
        }
        EXPECT_EQ(single.readWhole(), whole);
      }
    }
  }
}

std::string readAll(ByteSource& source, size_t piece) {
  source.rewind();
  std::string out;
  std::string buf(piece, '\0');
  while (size_t n = source.read(reinterpret_cast<uint8_t*>(buf.data()), piece)) out.append(buf.data(), n);
  return out;
}

// Read in pieces of every size from reports cut at every size: a byte a
// character, the mark left out, and back to the same UTF-8 through the
// sink and through the source.
TEST(Transcode, RoundTripsByteForByte) {
  for (const std::string& utf8 : {std::string("\xEF\xBB\xBF┌──┬─┐\r\n│Итог│ №│\n└──┴─┘\x1a tail ё"),
                                  std::string("plain"), std::string("\xEF\xBB"), std::string("")}) {
    for (size_t chunk : {1u, 2u, 3u, 5u, 64u}) {
      for (size_t piece : {1u, 2u, 7u, 4096u}) {
        SCOPED_TRACE(utf8 + " chunk " + std::to_string(chunk) + " piece " + std::to_string(piece));
        testing::StringSource in(utf8, chunk);
        if (singleByteFor(in) != Encoding::Cp866) {
          EXPECT_EQ(utf8, "\xEF\xBB");  // a mark cut off is no UTF-8
          continue;
        }
        SingleByteSource single(in, Encoding::Cp866);
        const std::string bytes = readAll(single, piece);
        const bool mark = utf8.rfind("\xEF\xBB\xBF", 0) == 0;
        EXPECT_EQ(single.byteOrderMark(), mark);
        size_t characters = 0;
        for (unsigned char c : utf8) characters += (c & 0xC0) != 0x80;
        EXPECT_EQ(bytes.size() + (mark ? 1 : 0), characters);
        testing::StringSink sink;
        Utf8Sink back(sink, Encoding::Cp866, mark);
        for (size_t i = 0; i < bytes.size(); i += piece) {
          back.write(reinterpret_cast<const uint8_t*>(bytes.data()) + i, std::min(piece, bytes.size() - i));
        }
        if (bytes.empty()) back.write(nullptr, 0);
        EXPECT_EQ(sink.bytes(), utf8);
        testing::StringSource again(bytes, chunk);
        Utf8Source up(again, Encoding::Cp866, mark);
        EXPECT_EQ(readAll(up, piece), utf8);
      }
    }
  }
}

// Every byte of a code page, in runs of letters and of one byte over and
// over, of every length, among the other bytes: written as UTF-8 a
// character at a time would be, and read back from it in reads of every
// size.
TEST(SingleByteSource, ReadsBackEveryByteOfItsCodePage) {
  std::mt19937 random(11);
  for (const Encoding encoding : {Encoding::Cp866, Encoding::Cp437}) {
    for (int round = 0; round < 40; ++round) {
      std::string bytes;
      while (bytes.size() < 3000) {
        const size_t letters = random() % 20;
        for (size_t i = 0; i < letters; ++i) {
          const unsigned r = random() % 64;
          bytes += static_cast<char>(r < 48 ? 0x80 + r : 0xE0 + (r - 48));
        }
        for (size_t i = random() % 3; i > 0; --i) {
          auto b = static_cast<uint8_t>(random());
          if (b == 0x1A || b == 0) b = ' ';
          bytes += static_cast<char>(b);
        }
        // A rule: one byte over and over.
        if (random() % 4 == 0) bytes += std::string(1 + random() % 40, static_cast<char>(0x80 + random() % 0x80));
      }
      std::string want;
      for (const char b : bytes) {
        uint8_t u[4];
        want.append(reinterpret_cast<const char*>(u),
                    encodeUtf8(singleByteToUnicode(encoding, static_cast<uint8_t>(b)), u));
      }
      testing::StringSink sink;
      Utf8Sink utf8(sink, encoding, false);
      utf8.write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      ASSERT_EQ(sink.bytes(), want);
      for (size_t chunk : {1u, 17u, 4096u}) {
        SCOPED_TRACE("round " + std::to_string(round) + " chunk " + std::to_string(chunk));
        testing::StringSource in(sink.bytes(), chunk);
        SingleByteSource single(in, encoding);
        EXPECT_EQ(readAll(single, 1 + random() % 300), bytes);
        EXPECT_TRUE(single.readWhole());
      }
    }
  }
}

}  // namespace
}  // namespace narrowtab

namespace narrowtab {
namespace {

// What singleByteFor tells of a report's encoding is what detectEncoding
// finds, wherever it tells it: a byte that is no UTF-8 in the lines makes
// the report CP866; after a Ctrl-Z, or a character of neither code page,
// it tells nothing.
TEST(SingleByteFor, TellsTheEncodingDetectionFinds) {
  struct Case {
    std::string bytes;
    Encoding detected;
  } cases[] = {
      {"\xDA\xC4\xBF\r\n\xB3 \xB3", Encoding::Cp866},
      {"│表│ \xB3", Encoding::Auto},
      {"│а│\x1a\xB3", Encoding::Auto},
      {"│а│ \xB3\x1a", Encoding::Cp866},
      {"│а│", Encoding::Auto},
  };
  for (const Case& c : cases) {
    testing::StringSource source(c.bytes, 3);
    Encoding detected = Encoding::Utf8;
    bool multibyte = true;
    singleByteFor(source, &multibyte, &detected);
    EXPECT_EQ(detected, c.detected) << c.bytes;
    if (detected != Encoding::Auto) {
      EXPECT_EQ(detectEncoding(source), detected) << c.bytes;
    }
  }
}

}  // namespace
}  // namespace narrowtab
