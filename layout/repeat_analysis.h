#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "layout/layout_memo.h"
#include "layout/slot_values.h"
#include "layout/table_analysis.h"

namespace narrowtab {

// A TableAnalyzer that passes over a line whose layout it has already taken
// in under the same dividers above. Taking in a line twice changes nothing
// of a table's floor, bands or cells, so the options it finishes with are
// those of the analyzer given every line. Most body lines of a table repeat
// the layout of some line before them.
class RepeatAwareAnalyzer {
 public:
  explicit RepeatAwareAnalyzer(uint8_t padding = 0) : inner_(padding) {}
  void reset();
  // As TableAnalyzer's.
  void continueWith();
  void addLine(const DecodedLine& line) { take(line); }
  // The same for a line the caller knows by a number for its layout (never
  // 0, never another layout's; see TableChecker::layoutAfter): true when a
  // line of that number was taken in under the same dividers above, and this
  // one is passed over as addLine would pass it over. False: the line must
  // go to addLine with its number.
  bool addKnown(uint64_t layout, bool boxed);
  // `runs`, where not null, are the line's filler runs, found already with
  // the analyzer's padding.
  void addLine(const DecodedLine& line, uint64_t layout, const std::vector<FillerRun>* runs = nullptr);
  void finish(TableOptions& out) { inner_.finish(out); }

 private:
  static constexpr uint32_t Boxed = UINT32_MAX;  // the context of lines holding a vertical
  static constexpr size_t MaxDividerSets = 64;

  // What the memo has for a line that need not be taken in again, or null.
  const LayoutMemo::Held* seen(const DecodedLine& line);
  // The line taken in: the stamp of its layout's slot when the memo holds it.
  std::optional<LayoutMemo::Stamp> learn(const DecodedLine& line);
  std::optional<LayoutMemo::Stamp> take(const DecodedLine& line, const std::vector<FillerRun>* runs = nullptr);
  // The number of a set of dividers, to become the dividers above.
  uint32_t idOf(const std::vector<uint32_t>& dividers);

  // A layout number taken in, in a context, with what the memo has for it.
  struct Known {
    uint64_t layout = 0;
    LayoutMemo::Stamp stamp;  // the line's in the memo
    uint32_t context = 0;
    uint32_t above = 0;
  };
  static constexpr size_t KnownSlots = 2048;

  TableAnalyzer inner_;
  // A layout taken in costs no more than its words: more of them than
  // the walk's and the checker's, whose layouts hold more.
  LayoutMemo memo_{4 * LayoutMemo::DefaultSlots};
  SlotValues<Known> known_{KnownSlots};
  // The dividers of the boxed lines met, numbered; aboveId_ is the nearest
  // boxed line's above the next line.
  std::vector<std::vector<uint32_t>> dividerSets_;
  uint32_t aboveId_ = 0;
  uint32_t innerAboveId_ = 0;  // the dividers above as the analyzer has them
  uint32_t context_ = 0;
};

}  // namespace narrowtab
