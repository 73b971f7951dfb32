/*
 * Checks how the bytes of a line become glyphs with columns, widths and character classes. Short
 * hand-written lines come first, with values that can be counted by eye; seeded random lines
 * follow, decoded both by DecodedLine and by a plain decoder that takes one character at a time,
 * and the two must agree. A second reference rebuilds the layout words and hash from the classes
 * alone, so two lines that differ only in their text bytes must come out the same. Decoders in the
 * random tests are reused from line to line, so anything left over from the line before would show
 * as a difference.
 */
#include "text/decoded_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace narrowtab {
namespace {

// Takes a std::string so that a body may hold a zero byte, as the loops over all 256 values need;
// a literal passed here is cut at its first zero. Unless first is given, the line counts as a
// later one of its report.
DecodedLine decode(const std::string& body, Encoding e, bool first = false) {
  DecodedLine d;
  d.decode(reinterpret_cast<const uint8_t*>(body.data()), body.size(), e, first);
  return d;
}

TEST(DecodedLine, Cp866ColumnsAndClasses) {
  DecodedLine d = decode("\xB3 \x80\xC4\xB3", Encoding::Cp866);
  ASSERT_EQ(d.glyphs().size(), 5u);
  EXPECT_EQ(d.glyphs()[0].cls, CharClass::Vertical);
  EXPECT_EQ(d.glyphs()[1].cls, CharClass::Blank);
  // The letter expected here is the Cyrillic А (U+0410), not the Latin A that looks like it.
  EXPECT_EQ(d.glyphs()[2].cp, U'А');
  EXPECT_EQ(d.glyphs()[3].cls, CharClass::Horizontal);
  EXPECT_EQ(d.glyphs()[4].column, 4u);
  EXPECT_EQ(d.width(), 5u);
  EXPECT_TRUE(d.hasVertical());
  EXPECT_FALSE(d.empty());
}

TEST(DecodedLine, WideAndCombiningCharacters) {
  // "中" takes two columns; "e" with a combining acute one; then "│".
  DecodedLine d = decode(
      "\xE4\xB8\xAD"
      "e\xCC\x81"
      "\xE2\x94\x82",
      Encoding::Utf8);
  // The wide glyph fills columns 0 and 1, so the e stands at 2 and the line at 3, for a width of
  // 4. The mark adds no column, but its two bytes join the e: 1 + 2 = 3 bytes.
  ASSERT_EQ(d.glyphs().size(), 3u);
  EXPECT_EQ(d.glyphs()[0].width, 2);
  EXPECT_EQ(d.glyphs()[1].column, 2u);
  EXPECT_EQ(d.glyphs()[1].size, 3u);
  EXPECT_EQ(d.glyphs()[2].column, 3u);
  EXPECT_EQ(d.width(), 4u);
}

TEST(DecodedLine, InvalidUtf8ByteTakesOneColumn) {
  // The literal is split because a b straight after \x94 would be read as one more hex digit.
  DecodedLine d = decode(
      "a\xFF\xE2\x94"
      "b",
      Encoding::Utf8);
  // 0xE2 0x94 is a sequence cut short by the b, so its two bytes are invalid one by one: a, 0xFF,
  // 0xE2, 0x94 and b make five glyphs.
  ASSERT_EQ(d.glyphs().size(), 5u);
  EXPECT_EQ(d.glyphs()[1].size, 1u);
  EXPECT_EQ(d.glyphs()[1].cls, CharClass::Text);
  EXPECT_EQ(d.glyphs()[4].column, 4u);
}

TEST(DecodedLine, CombiningMarkOnABlankIsNotFiller) {
  DecodedLine d = decode(
      "a \xCC\x81"
      "b",
      Encoding::Utf8);
  ASSERT_EQ(d.glyphs().size(), 3u);
  // A blank that carries a mark prints something, so it must not pass for empty space between
  // columns.
  EXPECT_EQ(d.glyphs()[1].cls, CharClass::Text);
}

struct PrefixCase {
  const char* name;
  std::string body;
  Encoding encoding;
  bool first;
  // Counted in bytes, with a byte-order mark included: the mark and a form feed give 3 + 1 = 4.
  size_t prefix;
  bool formFeed;
};

void PrintTo(const PrefixCase& c, std::ostream* os) { *os << c.name; }

class Prefix : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(Prefix, KeptOutOfTheColumns) {
  const PrefixCase& c = GetParam();
  DecodedLine d = decode(c.body, c.encoding, c.first);
  EXPECT_EQ(d.prefixSize(), c.prefix);
  EXPECT_EQ(d.formFeed(), c.formFeed);
  // Element 0 of an empty vector must not be read. Where there is a glyph, the prefix has to leave
  // it at column 0.
  if (!d.glyphs().empty()) {
    EXPECT_EQ(d.glyphs()[0].column, 0u);
  }
}

// In PclSequence the prefix runs from the escape to the closing H, nine bytes in all. On a later
// line the byte-order mark is an ordinary character of no width, yet it still ends up in the
// prefix because no glyph comes before it. A tab is a glyph, so it ends the prefix at 0.
INSTANTIATE_TEST_SUITE_P(Cases, Prefix,
                         ::testing::Values(PrefixCase{"None", "ab", Encoding::Cp866, false, 0, false},
                                           PrefixCase{"FormFeed",
                                                      "\x0c"
                                                      "ab",
                                                      Encoding::Cp866, false, 1, true},
                                           PrefixCase{"ShiftIn",
                                                      "\x0f"
                                                      "ab",
                                                      Encoding::Cp866, false, 1, false},
                                           PrefixCase{"EscReset",
                                                      "\x1b@\x0f"
                                                      "ab",
                                                      Encoding::Cp866, false, 3, false},
                                           PrefixCase{"EscWithParameter",
                                                      "\x1bx\x01"
                                                      "ab",
                                                      Encoding::Cp866, false, 3, false},
                                           PrefixCase{"PclSequence",
                                                      "\x1b(s16.66H"
                                                      "ab",
                                                      Encoding::Cp866, false, 9, false},
                                           PrefixCase{"BomOnFirstLine",
                                                      "\xEF\xBB\xBF"
                                                      "ab",
                                                      Encoding::Utf8, true, 3, false},
                                           PrefixCase{"BomThenFormFeed",
                                                      "\xEF\xBB\xBF\x0c"
                                                      "ab",
                                                      Encoding::Utf8, true, 4, true},
                                           PrefixCase{"BomOnLaterLineTakesNoColumn",
                                                      "\xEF\xBB\xBF"
                                                      "ab",
                                                      Encoding::Utf8, false, 3, false},
                                           PrefixCase{"TabIsNotPrefix",
                                                      "\t"
                                                      "ab",
                                                      Encoding::Cp866, false, 0, false}),
                         [](const ::testing::TestParamInfo<PrefixCase>& info) { return std::string(info.param.name); });

// The decoder before CP866 lines were classified first: every glyph made
// as it is met. Checked against on random lines.
struct ReferenceLine {
  std::vector<Glyph> glyphs;
  size_t prefixSize = 0;
  // The column just past the last glyph that is neither blank nor tab, so "a" and two blanks have
  // width 1.
  uint32_t width = 0;
  bool formFeed = false, hasTab = false, hasVertical = false, empty = true;
};

ReferenceLine referenceDecode(const uint8_t* body, size_t size, Encoding encoding, bool firstLine) {
  constexpr char32_t Delete = 0x7F;
  constexpr char32_t NoBreakSpace = 0xA0;
  ReferenceLine r;
  size_t i = 0;
  bool utf8 = encoding == Encoding::Utf8;
  // The mark is skipped before printer controls are looked for, or a form feed right after it
  // would not be at the start of what printerPrefixSize is given.
  if (utf8 && firstLine && size >= 3 && body[0] == 0xEF && body[1] == 0xBB && body[2] == 0xBF) i = 3;
  i += printerPrefixSize(body + i, size - i, r.formFeed);
  r.prefixSize = i;
  uint32_t column = 0;
  // Places one decoded character. One of no width makes no glyph: it is folded into the glyph
  // before it, or dropped when there is none, and then the main loop moves the prefix past it.
  auto add = [&](size_t start, size_t len, char32_t cp, int width, CharClass cls) {
    if (width == 0) {
      if (r.glyphs.empty()) return;
      Glyph& last = r.glyphs.back();
      // Stretches the glyph from its own first byte to the end of this character: an e at byte 3
      // with a mark in bytes 4 and 5 gets 4 + 2 - 3 = 3.
      last.size = static_cast<uint32_t>(start + len - last.byte);
      if (last.cls == CharClass::Blank || last.cls == CharClass::Horizontal) {
        // A control character folded into a blank prints nothing, so the line's width and
        // emptiness stay as they were; a real mark makes the blank count as printed.
        bool control = cp < 0x20 || (cp >= Delete && cp < NoBreakSpace);
        if (last.cls == CharClass::Horizontal || !control) {
          r.empty = false;
          r.width = last.column + last.width;
        }
        // Blank and horizontal glyphs become text with anything folded in, controls included. Tabs
        // and verticals keep their class.
        last.cls = CharClass::Text;
      }
      return;
    }
    r.glyphs.emplace_back(static_cast<uint32_t>(start), static_cast<uint32_t>(len), column, static_cast<uint8_t>(width),
                          cls, cp);
    column += static_cast<uint32_t>(width);
    // A tab moves the column on by its width but, like a blank, leaves width and empty alone.
    if (cls == CharClass::Tab) {
      r.hasTab = true;
    } else if (cls != CharClass::Blank) {
      r.empty = false;
      r.width = column;
      if (cls == CharClass::Vertical) r.hasVertical = true;
    }
  };
  while (i < size) {
    size_t start = i;
    char32_t cp;
    size_t len = 1;
    if (!utf8) {
      cp = singleByteToUnicode(encoding, body[i]);
    } else if (body[i] < 0x80) {
      cp = body[i];
    } else {
      len = decodeUtf8(body + i, size - i, cp);
      // Decoding resumes at the very next byte, so each byte of a broken sequence is tried as a
      // start of its own. The invalid byte 0xFF gets the code point 0xDCFF, a surrogate, which no
      // well-formed sequence can yield.
      if (len == 0) {
        ++i;
        add(start, 1, 0xDC00 + body[start], 1, CharClass::Text);
        if (r.glyphs.empty()) r.prefixSize = i;
        continue;
      }
    }
    i += len;
    add(start, len, cp, displayWidth(cp), classify(cp));
    // While there is no glyph, all that was read had no width and belongs to the prefix.
    if (r.glyphs.empty()) r.prefixSize = i;
  }
  return r;
}

struct Alphabet {
  const char* name;
  Encoding encoding;
  // A piece may be several bytes long, and one listed more than once is drawn more often: three of
  // the thirteen in Cp866TableLines are blanks.
  std::vector<std::string> pieces;
};

void PrintTo(const Alphabet& a, std::ostream* os) { *os << a.name; }

class AgainstReference : public ::testing::TestWithParam<Alphabet> {};

// Table lines, titles and printer controls, cut from a few pieces each.
TEST_P(AgainstReference, SameGlyphsOnRandomLines) {
  const Alphabet& a = GetParam();
  // A fixed seed gives the same lines on every run, so a failure can be repeated.
  std::mt19937 rng(866);
  // Classified thirty-two bytes a step where the processor can, and sixteen.
  DecodedLine wide, narrow;
  narrow.useNarrowVectors();
  for (int n = 0; n < 40000; ++n) {
    std::string body;
    size_t len = rng() % 80;
    for (size_t k = 0; k < len; ++k) body += a.pieces[rng() % a.pieces.size()];
    // About one line in four is a first line, so a byte-order mark at the start is met in both
    // roles.
    bool first = rng() % 4 == 0;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(body.data());
    ReferenceLine r = referenceDecode(bytes, body.size(), a.encoding, first);
    // Even rounds use one decoder and odd rounds the other, so each decodes 20000 lines in a row.
    DecodedLine& d = n % 2 ? narrow : wide;
    d.decode(bytes, body.size(), a.encoding, first);
    SCOPED_TRACE(::testing::PrintToString(body));
    ASSERT_EQ(d.prefixSize(), r.prefixSize);
    ASSERT_EQ(d.width(), r.width);
    ASSERT_EQ(d.formFeed(), r.formFeed);
    ASSERT_EQ(d.hasTab(), r.hasTab);
    ASSERT_EQ(d.hasVertical(), r.hasVertical);
    ASSERT_EQ(d.empty(), r.empty);
    // Must hold before the loop, which indexes both vectors by the reference's count; ASSERT
    // leaves the test at a mismatch.
    ASSERT_EQ(d.glyphs().size(), r.glyphs.size());
    for (size_t g = 0; g < r.glyphs.size(); ++g) {
      const Glyph& x = d.glyphs()[g];
      const Glyph& y = r.glyphs[g];
      ASSERT_EQ(x.byte, y.byte) << g;
      ASSERT_EQ(x.size, y.size) << g;
      ASSERT_EQ(x.column, y.column) << g;
      ASSERT_EQ(x.width, y.width) << g;
      ASSERT_EQ(x.cls, y.cls) << g;
      ASSERT_EQ(x.cp, y.cp) << g;
    }
    if (d.singleColumns()) {
      ASSERT_EQ(d.classes().size(), r.glyphs.size());
      for (size_t g = 0; g < r.glyphs.size(); ++g) ASSERT_EQ(d.classes()[g], r.glyphs[g].cls) << g;
    }
  }
}

std::vector<std::string> everyByte() {
  std::vector<std::string> bytes;
  // Built from a count and a character, since a C string would lose the zero byte.
  for (int b = 0; b < 256; ++b) bytes.push_back(std::string(1, static_cast<char>(b)));
  // Adds 32 blanks and 32 bytes 0xB3 to the 256, so each is drawn 33 times in 320 and box lines
  // and gaps are not rare. In KOI8-R 0xB3 is the letter Ё.
  for (int k = 0; k < 64; ++k) bytes.push_back(k % 2 ? " " : "\xB3");
  return bytes;
}

// Utf8Mixed includes a lone 0xFF and the cut sequence 0xE2 0x94, which no other piece completes,
// so invalid bytes fall among wide, combining and box characters.
INSTANTIATE_TEST_SUITE_P(
    Alphabets, AgainstReference,
    ::testing::Values(
        Alphabet{"Cp866TableLines",
                 Encoding::Cp866,
                 {" ", " ", " ", "\xB3", "\xC4", "\xCD", "\xBA", "\xC5", "1", "\x80", "\xAE", "\xFF", "\xB0"}},
        Alphabet{"Cp866EveryByte", Encoding::Cp866, everyByte()},
        Alphabet{"Cp437EveryByte", Encoding::Cp437, everyByte()},
        Alphabet{"Cp850EveryByte", Encoding::Cp850, everyByte()},
        Alphabet{"Koi8rEveryByte", Encoding::Koi8r, everyByte()},
        Alphabet{"Cp866WithControls",
                 Encoding::Cp866,
                 {" ", "\xB3", "\xC4", "a", "\x0c", "\x1b@", "\x1b(s16.66H", "\x0f", "\t", "\x7f", "\x01", "\xF0"}},
        Alphabet{"Utf8Mixed",
                 Encoding::Utf8,
                 {" ", " ", "\xE2\x94\x82", "\xE2\x94\x80", "a", "\xD0\x90", "\xE4\xB8\xAD", "\xCC\x81", "\xFF",
                  "\xE2\x94", "\x0c", "\t", "\xEF\xBB\xBF"}}),
    [](const ::testing::TestParamInfo<Alphabet>& info) { return std::string(info.param.name); });

// The layout words over the classes, thirty-two columns to a word: the
// bits of the columns that are printed (neither blank nor horizontal) and of
// those that are box characters, blanks past the end.
std::vector<uint64_t> referenceLayoutWords(const ClassRow& c) {
  std::vector<uint64_t> words;
  for (size_t i = 0; i < c.size(); i += 32) {
    // Bits 0 to 31 mark printed columns and bits 32 to 63 box characters. The four classes
    // vertical, blank, horizontal, text in that order set low bits 0 and 3 and high bits 0 and 2,
    // giving 0x0000000500000009.
    uint64_t w = 0;
    for (size_t j = i; j < c.size() && j < i + 32; ++j) {
      const uint64_t bit = uint64_t{1} << (j - i);
      if (c[j] != CharClass::Blank && c[j] != CharClass::Horizontal) w |= bit;
      if (c[j] == CharClass::Vertical || c[j] == CharClass::Horizontal) w |= bit << 32;
    }
    words.push_back(w);
  }
  return words;
}

// Copied into a vector so that a comparison covers both the count and the contents. Pointers do
// not convert to uint64_t, so the braces choose the range constructor.
std::vector<uint64_t> wordsOf(const DecodedLine& d) { return {d.layoutWords(), d.layoutWords() + d.layoutWordCount()}; }

// The layout hash word by word. What a line classified sixteen or
// thirty-two bytes at a time must give, whatever its length.
uint64_t referenceLayoutHash(const ClassRow& c) {
  constexpr uint64_t Odd[4] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                               0xD6E8FEB86659FD93ull};
  // The length goes in first because trailing blanks set no bits: a text column alone and the same
  // column with a blank after it have equal words.
  uint64_t h = c.size() * Odd[0];
  const std::vector<uint64_t> words = referenceLayoutWords(c);
  for (uint64_t k = 0; k < words.size(); ++k) {
    // The terms are summed, and a sum ignores order, so the index is mixed into each word to make
    // its position count.
    uint64_t x = (words[k] + k) * Odd[k & 3];
    h += x ^ (x >> 31);
  }
  h *= Odd[1];
  return h ^ (h >> 29);
}

TEST(DecodedLine, LayoutHashOfEveryLengthFollowsTheClassesAlone) {
  std::mt19937 rng(866);
  // Each of these is text in CP866, so one can replace another without changing a class.
  const std::string textBytes = "1a\x80\xAE\xFF\xB0";
  const std::string pieces = " \xB3\xC4\xCD\xBA\xC5" + textBytes;
  DecodedLine d, e, narrow, koi;
  narrow.useNarrowVectors();
  // Lengths 0 to 299 put the end of the line at every remainder of a sixteen- or thirty-two-byte
  // step.
  for (size_t len = 0; len < 300; ++len) {
    for (int n = 0; n < 20; ++n) {
      std::string body, other;
      for (size_t k = 0; k < len; ++k) {
        char c = pieces[rng() % pieces.size()];
        body += c;
        // Another text byte where this one is text: the same classes.
        other += textBytes.find(c) == std::string::npos ? c : textBytes[rng() % textBytes.size()];
      }
      d.decode(reinterpret_cast<const uint8_t*>(body.data()), body.size(), Encoding::Cp866, false);
      e.decode(reinterpret_cast<const uint8_t*>(other.data()), other.size(), Encoding::Cp866, false);
      SCOPED_TRACE(::testing::PrintToString(body));
      ASSERT_TRUE(d.singleColumns());
      ASSERT_EQ(d.layoutHash(), referenceLayoutHash(d.classes()));
      ASSERT_EQ(wordsOf(d), referenceLayoutWords(d.classes()));
      ASSERT_EQ(e.layoutHash(), d.layoutHash());
      ASSERT_EQ(wordsOf(e), wordsOf(d));
      // Sixteen bytes a step give what thirty-two give.
      narrow.decode(reinterpret_cast<const uint8_t*>(body.data()), body.size(), Encoding::Cp866, false);
      ASSERT_TRUE(narrow.classes() == d.classes());
      ASSERT_EQ(narrow.layoutHash(), d.layoutHash());
      ASSERT_EQ(wordsOf(narrow), wordsOf(d));
      ASSERT_EQ(narrow.width(), d.width());
      ASSERT_EQ(narrow.hasVertical(), d.hasVertical());
      ASSERT_EQ(narrow.empty(), d.empty());
      // A code page classified a byte at a time makes them from its classes.
      koi.decode(reinterpret_cast<const uint8_t*>(body.data()), body.size(), Encoding::Koi8r, false);
      // The same bytes are other characters in KOI8-R, so the hash is held to koi's own classes,
      // not to those of d.
      if (koi.singleColumns()) {
        ASSERT_EQ(koi.layoutHash(), referenceLayoutHash(koi.classes()));
        ASSERT_EQ(wordsOf(koi), referenceLayoutWords(koi.classes()));
      }
    }
  }
}

// Two bits a column fix the classes of a line of one-column glyphs only
// while it holds no class but these four.
TEST(DecodedLine, OneColumnGlyphsAreBlanksHorizontalsVerticalsOrText) {
  for (Encoding enc : {Encoding::Cp866, Encoding::Cp437, Encoding::Cp850, Encoding::Koi8r}) {
    for (int b = 0; b < 256; ++b) {
      // The a in front keeps a control byte such as a form feed from being taken into the prefix.
      const std::string body = std::string("a") + static_cast<char>(b);
      const DecodedLine d = decode(body, enc);
      if (!d.singleColumns()) continue;
      ASSERT_EQ(d.classes().size(), 2u);
      const CharClass c = d.classes()[1];
      EXPECT_TRUE(c == CharClass::Blank || c == CharClass::Horizontal || c == CharClass::Vertical ||
                  c == CharClass::Text)
          << "byte " << b << " of encoding " << static_cast<int>(enc);
    }
  }
}

// A glyph's box arms, read from a code page's table where its glyphs are not
// made, are those of its code point, as on a line decoded glyph by glyph.
TEST(DecodedLine, BoxArmsOfAGlyphAreThoseOfItsCodePoint) {
  for (Encoding enc : {Encoding::Cp866, Encoding::Cp437, Encoding::Cp850, Encoding::Koi8r}) {
    for (int b = 0; b < 256; ++b) {
      const std::string body = std::string("a") + static_cast<char>(b);
      DecodedLine d = decode(body, enc);
      // A byte folded into the a leaves one glyph, and then there is no glyph 1 to ask about.
      if (d.glyphCount() < 2) continue;
      // Read before glyphs() is called, because that call makes the glyphs and the table would no
      // longer be what is tested.
      const uint8_t fromTable = d.boxArmsOf(1);
      EXPECT_EQ(fromTable, boxArms(d.codePointAt(1))) << "byte " << b << " of encoding " << static_cast<int>(enc);
      EXPECT_EQ(fromTable, boxArms(d.glyphs()[1].cp));  // the glyphs made
      EXPECT_EQ(d.boxArmsOf(1), fromTable);
    }
  }
  const DecodedLine u = decode("a\xE2\x94\xBC\xCC\x81", Encoding::Utf8);  // ┼ with a mark folded in
  ASSERT_EQ(u.glyphCount(), 2u);
  EXPECT_EQ(u.boxArmsOf(1), BoxArmUp | BoxArmDown | BoxArmLeft | BoxArmRight);
}

TEST(DecodedLine, EmptyLines) {
  EXPECT_TRUE(decode("", Encoding::Cp866).empty());
  EXPECT_TRUE(decode("   \t  ", Encoding::Cp866).empty());
  EXPECT_TRUE(decode("\x0c", Encoding::Cp866).empty());
  // The form feed is not at the start here, so it is no prefix, but it still prints nothing.
  EXPECT_TRUE(decode(" \x0c ", Encoding::Cp866).empty());
  EXPECT_FALSE(decode("  .", Encoding::Cp866).empty());
  // A lone horizontal counts as content, although the layout words do not mark it as printed.
  EXPECT_FALSE(decode("\xC4", Encoding::Cp866).empty());
  EXPECT_TRUE(decode("\t", Encoding::Cp866).hasTab());
}

}  // namespace
}  // namespace narrowtab
