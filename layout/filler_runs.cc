#include "layout/filler_runs.h"

#include <algorithm>
#include <cstring>

namespace narrowtab {
namespace {

// What stands beside a run of blanks.
enum class Side { Edge, Text, Divider, Box };

Side sideOf(CharClass c) {
  switch (c) {
    case CharClass::Vertical:
      return Side::Divider;
    case CharClass::Horizontal:
    case CharClass::BoxOther:
      return Side::Box;
    default:
      return Side::Text;
  }
}

uint8_t blanksToKeep(Side left, Side right, uint32_t length, uint8_t padding) {
  if (left == Side::Edge || right == Side::Edge) return 0;
  if (left == Side::Text && right == Side::Text) return static_cast<uint8_t>(std::min<uint32_t>(length, 2));
  if ((left == Side::Divider && right == Side::Text) || (left == Side::Text && right == Side::Divider)) {
    return static_cast<uint8_t>(std::min<uint32_t>(length, padding));
  }
  return 1;
}

// The run of class c over columns first..last, `length` glyphs, between
// what stands at its sides.
FillerRun runOf(uint32_t first, uint32_t last, uint32_t length, CharClass c, Side left, Side right, uint8_t padding) {
  FillerRun run{first, last, 1, c == CharClass::Horizontal};
  if (c == CharClass::Blank) run.keep = blanksToKeep(left, right, length, padding);
  return run;
}

// The runs of a line's glyphs, one glyph at a time.
void runsOfGlyphs(const std::vector<Glyph>& g, std::vector<FillerRun>& out, uint8_t padding) {
  const size_t n = g.size();
  size_t i = 0;
  while (i < n) {
    CharClass c = g[i].cls;
    if (!isFiller(c)) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j + 1 < n && g[j + 1].cls == c) ++j;
    const Side left = i == 0 ? Side::Edge : sideOf(g[i - 1].cls);
    const Side right = j + 1 == n ? Side::Edge : sideOf(g[j + 1].cls);
    out.push_back(runOf(g[i].column, g[j].column, static_cast<uint32_t>(j - i + 1), c, left, right, padding));
    i = j + 1;
  }
}

static_assert(static_cast<uint8_t>(CharClass::Blank) == 0 && static_cast<uint8_t>(CharClass::Horizontal) == 1,
              "filler is the classes below 2");

// The first column from `from` on whose class is filler (when `other` is
// false) or is not `k` (when it is true); n where none is. Sixteen columns
// a step where SSE2 is there.
size_t nextColumn(const CharClass* c, size_t from, size_t n, bool other, CharClass k) {
  const auto* b = reinterpret_cast<const uint8_t*>(c);
  size_t i = from;
#if defined(__GNUC__) && defined(__SSE2__)
  typedef uint8_t Bytes16 __attribute__((vector_size(16)));
  typedef char Chars16 __attribute__((vector_size(16)));
  for (; i + 16 <= n; i += 16) {
    Bytes16 v;
    std::memcpy(&v, b + i, 16);
    const Bytes16 hit = other ? (Bytes16)(v != static_cast<uint8_t>(k)) : (Bytes16)(v < 2);
    if (const auto m = static_cast<uint32_t>(__builtin_ia32_pmovmskb128((Chars16)hit))) {
      return i + static_cast<size_t>(__builtin_ctz(m));
    }
  }
#endif
  for (; i < n; ++i) {
    if (other ? b[i] != static_cast<uint8_t>(k) : b[i] < 2) return i;
  }
  return n;
}

// The runs of a line of one-column glyphs, from its classes: the same as
// runsOfGlyphs over them, a run at a time rather than a glyph.
void runsOfClasses(const CharClass* c, size_t n, std::vector<FillerRun>& out, uint8_t padding) {
  for (size_t i = nextColumn(c, 0, n, false, CharClass::Blank); i < n;) {
    const CharClass k = c[i];
    const size_t end = nextColumn(c, i + 1, n, true, k);
    const Side left = i == 0 ? Side::Edge : sideOf(c[i - 1]);
    const Side right = end == n ? Side::Edge : sideOf(c[end]);
    out.push_back(runOf(static_cast<uint32_t>(i), static_cast<uint32_t>(end - 1), static_cast<uint32_t>(end - i), k,
                        left, right, padding));
    i = nextColumn(c, end, n, false, CharClass::Blank);
  }
}

}  // namespace

// A line of one-column glyphs is read from its classes, its glyphs not made.
void fillerRuns(const DecodedLine& line, std::vector<FillerRun>& out, uint8_t padding) {
  out.clear();
  if (line.singleColumns()) {
    runsOfClasses(line.classes().data(), line.classes().size(), out, padding);
    return;
  }
  runsOfGlyphs(line.glyphs(), out, padding);
}

InkColumns clearUnderInk(const CharClass* cls, uint32_t from, uint32_t to, uint8_t* filler, size_t readable) {
  InkColumns ink;
  auto widen = [](uint32_t at, uint32_t bits, uint32_t& first, uint32_t& last) {
    if (bits == 0) return;
    first = std::min(first, at + static_cast<uint32_t>(__builtin_ctz(bits)));
    last = std::max(last, at + 31 - static_cast<uint32_t>(__builtin_clz(bits)));
  };
  uint32_t c = from;
#if defined(__GNUC__) && defined(__SSE2__)
  for (; c + 16 <= to; c += 16) {
    const ClassLanes v = classLanes(cls + c), printed = inkOf(v);
    const uint32_t inkBits = laneBits(printed);
    if (inkBits == 0) continue;
    ClassLanes f;
    std::memcpy(&f, filler + (c - from), 16);
    f &= ~printed;
    std::memcpy(filler + (c - from), &f, 16);
    widen(c, inkBits, ink.firstInk, ink.lastInk);
    widen(c, laneBits(lanesOf(v, CharClass::Vertical)), ink.firstVertical, ink.lastVertical);
  }
  if (c < to && c + 16 <= readable) {
    const ClassLanes lane = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const ClassLanes v = classLanes(cls + c), within = (ClassLanes)(lane < static_cast<uint8_t>(to - c));
    const ClassLanes printed = inkOf(v) & within;
    ClassLanes f;
    std::memcpy(&f, filler + (c - from), 16);
    f &= ~printed;
    std::memcpy(filler + (c - from), &f, 16);
    widen(c, laneBits(printed), ink.firstInk, ink.lastInk);
    widen(c, laneBits(lanesOf(v, CharClass::Vertical) & within), ink.firstVertical, ink.lastVertical);
    return ink;
  }
#endif
  for (; c < to; ++c) {
    if (isFiller(cls[c])) continue;
    filler[c - from] = 0;
    widen(c, 1, ink.firstInk, ink.lastInk);
    if (cls[c] == CharClass::Vertical) widen(c, 1, ink.firstVertical, ink.lastVertical);
  }
  return ink;
}

}  // namespace narrowtab
