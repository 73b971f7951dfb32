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

}  // namespace

void fillerRuns(const DecodedLine& line, std::vector<FillerRun>& out, uint8_t padding) {
  out.clear();
  const std::vector<Glyph>& g = line.glyphs();
  size_t n = g.size();
  size_t i = 0;
  while (i < n) {
    CharClass c = g[i].cls;
    if (!isFiller(c)) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j + 1 < n && g[j + 1].cls == c) ++j;
    FillerRun run{g[i].column, g[j].column, 1, c == CharClass::Horizontal};
    if (c == CharClass::Blank) {
      Side left = i == 0 ? Side::Edge : sideOf(g[i - 1].cls);
      Side right = j + 1 == n ? Side::Edge : sideOf(g[j + 1].cls);
      run.keep = blanksToKeep(left, right, static_cast<uint32_t>(j - i + 1), padding);
    }
    out.push_back(run);
    i = j + 1;
  }
}

}  // namespace narrowtab
