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

// The runs of n glyphs, glyph i of class cls(i) at column(i).
template <class ClassOf, class ColumnOf>
void runsOf(size_t n, ClassOf cls, ColumnOf column, std::vector<FillerRun>& out, uint8_t padding) {
  size_t i = 0;
  while (i < n) {
    CharClass c = cls(i);
    if (!isFiller(c)) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j + 1 < n && cls(j + 1) == c) ++j;
    FillerRun run{column(i), column(j), 1, c == CharClass::Horizontal};
    if (c == CharClass::Blank) {
      Side left = i == 0 ? Side::Edge : sideOf(cls(i - 1));
      Side right = j + 1 == n ? Side::Edge : sideOf(cls(j + 1));
      run.keep = blanksToKeep(left, right, static_cast<uint32_t>(j - i + 1), padding);
    }
    out.push_back(run);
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
// runsOf over them, a run at a time rather than a column.
void runsOfClasses(const CharClass* c, size_t n, std::vector<FillerRun>& out, uint8_t padding) {
  for (size_t i = nextColumn(c, 0, n, false, CharClass::Blank); i < n;) {
    const CharClass k = c[i];
    const size_t end = nextColumn(c, i + 1, n, true, k);
    FillerRun run{static_cast<uint32_t>(i), static_cast<uint32_t>(end - 1), 1, k == CharClass::Horizontal};
    if (k == CharClass::Blank) {
      Side left = i == 0 ? Side::Edge : sideOf(c[i - 1]);
      Side right = end == n ? Side::Edge : sideOf(c[end]);
      run.keep = blanksToKeep(left, right, static_cast<uint32_t>(end - i), padding);
    }
    out.push_back(run);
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
  const std::vector<Glyph>& g = line.glyphs();
  runsOf(
      g.size(), [&g](size_t i) { return g[i].cls; }, [&g](size_t i) { return g[i].column; }, out, padding);
}

}  // namespace narrowtab
