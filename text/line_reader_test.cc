/*
 * Checks how LineReader cuts text into line bodies, line ends and the tail that starts at a
 * Ctrl-Z. A helper drains a reader over an in-memory source and copies what it yields into plain
 * strings, which the tests compare with literals or with a second run. The table of cases pins
 * down the rules for line ends, and the tests after it cover a very long line, the place of an end
 * within the text, and a second reader on the same source.
 */
#include "text/line_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "testing/string_streams.h"

namespace narrowtab {
namespace {

// bodies and ends run in parallel: ends[i] closes bodies[i], and is empty where the line stopped
// at a Ctrl-Z or at the end of the text.
struct Split {
  std::vector<std::string> bodies, ends;
  std::string tail;
};

Split split(const std::string& text, size_t chunk, bool narrow = false) {
  testing::StringSource source(text, chunk);
  LineReader reader(source);
  if (narrow) reader.useNarrowVectors();
  Split s;
  LineView v;
  while (reader.next(v)) {
    s.bodies.emplace_back(reinterpret_cast<const char*>(v.body), v.bodySize);
    s.ends.emplace_back(reinterpret_cast<const char*>(v.end), v.endSize);
    // Line numbers start at 1: the body was just added, so the size is this line's number.
    EXPECT_EQ(v.number, s.bodies.size());
  }
  testing::StringSink tail;
  // Only after next has returned false, when the lines are used up. For "a\r\nbc\x1a\x1a" the loop
  // gives "a" and "bc", and the tail is both Ctrl-Zs.
  reader.copyTail(tail);
  s.tail = tail.bytes();
  return s;
}

struct SplitCase {
  const char* name;
  std::string text;
  std::vector<std::string> bodies, ends;
  std::string tail;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// SplitCase.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class LineSplit : public ::testing::TestWithParam<SplitCase> {};

// Every chunk size, so that a CR LF and a Ctrl-Z straddle reads.
TEST_P(LineSplit, LinesEndsAndTail) {
  const SplitCase& c = GetParam();
  for (size_t chunk : {size_t{1}, size_t{2}, size_t{3}, size_t{1000}}) {
    Split s = split(c.text, chunk);
    EXPECT_EQ(s.bodies, c.bodies) << "chunk " << chunk;
    EXPECT_EQ(s.ends, c.ends) << "chunk " << chunk;
    EXPECT_EQ(s.tail, c.tail) << "chunk " << chunk;
  }
}

// In CrCrCrLf the first CR ends "a" alone, and the other two with the LF end an empty line. The
// names become parts of test names, so they must be unique and hold no blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineSplit,
    ::testing::Values(SplitCase{"CrLf", "a\r\nb\r\n", {"a", "b"}, {"\r\n", "\r\n"}, ""},
                      SplitCase{"Lf", "a\nb\n", {"a", "b"}, {"\n", "\n"}, ""},
                      SplitCase{"LoneCr", "a\rb\r", {"a", "b"}, {"\r", "\r"}, ""},
                      SplitCase{"Mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}, {"\r\n", "\n", "\r", ""}, ""},
                      SplitCase{"LastLineWithoutEnd", "a\r\nlast", {"a", "last"}, {"\r\n", ""}, ""},
                      // CR CR LF, as some DOS programs end their lines, is one line end.
                      SplitCase{"CrCrLf", "a\r\r\nb\r\r\n", {"a", "b"}, {"\r\r\n", "\r\r\n"}, ""},
                      SplitCase{"CrCrThenText", "a\r\rb", {"a", "", "b"}, {"\r", "\r", ""}, ""},
                      SplitCase{"CrCrCrLf", "a\r\r\r\nb", {"a", "", "b"}, {"\r", "\r\r\n", ""}, ""},
                      SplitCase{"CrCrAtTheEnd", "a\r\r", {"a", ""}, {"\r", "\r"}, ""},
                      SplitCase{"EmptyLines", "\n\r\n", {"", ""}, {"\n", "\r\n"}, ""},
                      SplitCase{"CtrlZAfterLineEnd", "a\r\n\x1a\r\njunk\xff", {"a"}, {"\r\n"}, "\x1a\r\njunk\xff"},
                      SplitCase{"CtrlZInLine", "a\r\nbc\x1a\x1a", {"a", "bc"}, {"\r\n", ""}, "\x1a\x1a"},
                      SplitCase{"OnlyCtrlZ", "\x1a", {}, {}, "\x1a"}, SplitCase{"Nothing", "", {}, {}, ""}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

TEST(LineReader, OneMegabyteLine) {
  std::string line(1 << 20, 'x');
  // The line spans 256 chunks of 4096 bytes, and the three bytes before it keep it off a chunk
  // boundary.
  Split s = split("t\r\n" + line + "\r\nu", 4096);
  ASSERT_EQ(s.bodies.size(), 3u);
  EXPECT_EQ(s.bodies[1], line);
  EXPECT_EQ(s.bodies[2], "u");
}

// A line end at every place of the blocks the reader looks through, of
// each kind, after bytes that look like none; sixteen and thirty-two bytes
// a step.
TEST(LineReader, EndsAtEveryPlace) {
  for (const std::string end : {"\n", "\r\n", "\r", "\x1a"}) {
    for (size_t length = 0; length < 200; ++length) {
      SCOPED_TRACE(::testing::PrintToString(end) + " after " + std::to_string(length));
      std::string body;
      for (size_t k = 0; k < length; ++k)
        body += static_cast<char>(k % 2 ? 0x0b : 0x8d);  // VT, and CR with the top bit
      // At most 199 + 2 + 4 = 205 bytes, far below the chunk size: here the place of the end
      // varies, not the cut between reads.
      Split s = split(body + end + "next", 1 << 16);
      const Split narrow = split(body + end + "next", 1 << 16, true);
      EXPECT_EQ(narrow.bodies, s.bodies);
      EXPECT_EQ(narrow.ends, s.ends);
      EXPECT_EQ(narrow.tail, s.tail);
      if (end == "\x1a") {  // no line before a Ctrl-Z that starts one
        EXPECT_EQ(s.bodies, length ? std::vector<std::string>{body} : std::vector<std::string>{});
        EXPECT_EQ(s.tail, "\x1anext");
      } else {
        // Stops here if there is no line, since the next checks index the first one.
        ASSERT_FALSE(s.bodies.empty());
        EXPECT_EQ(s.bodies[0], body);
        EXPECT_EQ(s.ends[0], end);
        ASSERT_EQ(s.bodies.size(), 2u);
        EXPECT_EQ(s.bodies[1], "next");
      }
    }
  }
}

TEST(LineReader, ReadsAgainFromTheStart) {
  testing::StringSource source("a\nb\n");
  for (int pass = 0; pass < 2; ++pass) {
    LineReader reader(source);
    LineView v;
    ASSERT_TRUE(reader.next(v));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(v.body), v.bodySize), "a");
  }
  // One rewind for each reader, though the first left "b" unread.
  EXPECT_EQ(source.rewinds(), 2);
}

}  // namespace
}  // namespace narrowtab
