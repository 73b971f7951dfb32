#include "layout/filler_runs.h"

#include <algorithm>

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

}  // namespace

// A line of one-column glyphs is read from its classes, its glyphs not made.
void fillerRuns(const DecodedLine& line, std::vector<FillerRun>& out, uint8_t padding) {
  out.clear();
  if (line.singleColumns()) {
    const CharClass* c = line.classes().data();
    runsOf(
        line.classes().size(), [c](size_t i) { return c[i]; }, [](size_t i) { return static_cast<uint32_t>(i); }, out,
        padding);
    return;
  }
  const std::vector<Glyph>& g = line.glyphs();
  runsOf(
      g.size(), [&g](size_t i) { return g[i].cls; }, [&g](size_t i) { return g[i].column; }, out, padding);
}

}  // namespace narrowtab
