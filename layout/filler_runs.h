#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "text/decoded_line.h"

namespace narrowtab {

// A run of filler on one line: the columns first..last, all blank or all
// horizontal box characters, and how many of them any result must keep so
// that the line stays readable:
// - blanks between two pieces of text keep two, or the one there is (words
//   never join);
// - blanks between text and a divider keep as many as the padding asks for,
//   or those there are (none by default: text may touch a divider);
// - blanks at either end of the line may all go;
// - blanks between two box characters, or between text and a horizontal or
//   diagonal box character, keep one;
// - a run of horizontal box characters keeps one.
struct FillerRun {
  uint32_t first;
  uint32_t last;
  uint8_t keep;
  bool horizontal;
};

// The most blanks a padding may keep between text and a divider.
constexpr uint8_t MaxPadding = 16;

// The filler runs of a line, left to right, into out (cleared first), with
// `padding` (at most MaxPadding) blanks kept between text and a divider.
void fillerRuns(const DecodedLine& line, std::vector<FillerRun>& out, uint8_t padding = 0);

// Whether a class is filler: blank or horizontal.
inline bool isFiller(CharClass c) { return c == CharClass::Blank || c == CharClass::Horizontal; }

#if defined(__GNUC__) && defined(__SSE2__)
// Sixteen columns' classes, a lane each.
typedef uint8_t ClassLanes __attribute__((vector_size(16)));

// The classes of the sixteen columns from `c` on.
inline ClassLanes classLanes(const CharClass* c) {
  ClassLanes v;
  std::memcpy(&v, c, sizeof v);
  return v;
}

// The lanes of the columns whose class is `k`.
inline ClassLanes lanesOf(ClassLanes v, CharClass k) { return (ClassLanes)(v == static_cast<uint8_t>(k)); }

// The lanes of the columns that hold no filler: the filler classes are the
// two lowest.
inline ClassLanes inkOf(ClassLanes v) {
  static_assert(static_cast<uint8_t>(CharClass::Blank) == 0 && static_cast<uint8_t>(CharClass::Horizontal) == 1,
                "the filler classes are the two lowest");
  return (ClassLanes)((v & 0xFE) != 0);
}

// A bit a lane set: bit i for lane i.
inline uint32_t laneBits(ClassLanes lanes) {
  typedef char Chars16 __attribute__((vector_size(16)));
  return static_cast<uint32_t>(__builtin_ia32_pmovmskb128((Chars16)lanes));
}
#endif

// The columns of a line of one-column glyphs that hold no filler, among
// columns [from, to): the first and last of them, and of the verticals among
// them; UINT32_MAX and 0 where there is none.
struct InkColumns {
  uint32_t firstInk = UINT32_MAX, lastInk = 0;
  uint32_t firstVertical = UINT32_MAX, lastVertical = 0;
};

// Clears filler[c - from] for every column c in [from, to) of the classes
// `cls` that holds no filler, and tells which those were; sixteen columns a
// step. The classes may be read up to `readable` (at least `to`): a cell
// narrower than sixteen columns is then looked at in one step too, the
// columns past `to` read but not counted; the filler then holds sixteen
// bytes more after its to - from, which are written as they were.
constexpr size_t FillerRoom = 16;
InkColumns clearUnderInk(const CharClass* cls, uint32_t from, uint32_t to, uint8_t* filler, size_t readable);

}  // namespace narrowtab
