#pragma once

#include <cstdint>
#include <vector>

#include "layout/layout_memo.h"
#include "layout/table_analysis.h"

namespace narrowtab {

// A TableAnalyzer that passes over a line whose layout it has already taken
// in under the same dividers above. Taking in a line twice changes nothing
// of a table's floor, bands or cells, so the options it finishes with are
// those of the analyzer given every line. Most body lines of a table repeat
// the layout of some line before them.
class RepeatAwareAnalyzer {
 public:
  void reset();
  void addLine(const DecodedLine& line);
  // The same with the line's filler runs already found.
  void addLine(const DecodedLine& line, const std::vector<FillerRun>& runs);
  void finish(TableOptions& out) { inner_.finish(out); }

 private:
  static constexpr uint32_t Boxed = UINT32_MAX;  // the context of lines holding a vertical
  static constexpr size_t MaxDividerSets = 64;

  bool seen(const DecodedLine& line);
  void learn(const DecodedLine& line);
  // The number of a set of dividers, to become the dividers above.
  uint32_t idOf(const std::vector<uint32_t>& dividers);

  TableAnalyzer inner_;
  LayoutMemo memo_;
  // The dividers of the boxed lines met, numbered; aboveId_ is the nearest
  // boxed line's above the next line.
  std::vector<std::vector<uint32_t>> dividerSets_;
  std::vector<uint32_t> scratch_;
  uint32_t aboveId_ = 0;
  uint32_t innerAboveId_ = 0;  // the dividers above as the analyzer has them
  uint32_t context_ = 0;
};

}  // namespace narrowtab
