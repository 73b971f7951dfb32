#include "layout/repeat_analysis.h"

#include "layout/bands.h"

namespace narrowtab {

void RepeatAwareAnalyzer::forget() {
  memo_.clear();
  ++generation_;
}

void RepeatAwareAnalyzer::reset() {
  inner_.reset();
  forget();
  dividerSets_.clear();
  aboveId_ = innerAboveId_ = idOf({});
}

void RepeatAwareAnalyzer::continueWith() {
  inner_.continueWith();
  aboveId_ = innerAboveId_ = idOf({});
}

uint32_t RepeatAwareAnalyzer::idOf(const std::vector<uint32_t>& dividers) {
  for (size_t i = 0; i < dividerSets_.size(); ++i) {
    if (dividerSets_[i] == dividers) return static_cast<uint32_t>(i);
  }
  if (dividerSets_.size() == MaxDividerSets) {
    // Numbers are only good while the memo knows them: start both again.
    // The caller takes the new number as the dividers above.
    forget();
    dividerSets_.clear();
  }
  dividerSets_.push_back(dividers);
  return static_cast<uint32_t>(dividerSets_.size() - 1);
}

bool RepeatAwareAnalyzer::seen(const DecodedLine& line) {
  if (!LayoutMemo::fits(line)) return false;
  context_ = line.hasVertical() ? Boxed : aboveId_;
  const uint32_t* above = memo_.find(context_, line);
  if (!above) return false;
  if (line.hasVertical()) {
    aboveId_ = *above;
    // The analyzer takes the dividers above from the boxed lines it is
    // given: it must see this one when its dividers are not those it has.
    if (aboveId_ != innerAboveId_) return false;
  }
  return true;
}

void RepeatAwareAnalyzer::learn(const DecodedLine& line) {
  if (line.hasTab()) return;  // the analyzer takes nothing of it but its floor
  if (line.hasVertical()) {
    verticalColumns(line, scratch_);
    aboveId_ = idOf(scratch_);
    innerAboveId_ = aboveId_;
  }
  if (LayoutMemo::fits(line)) memo_.remember(context_, line, aboveId_);
}

void RepeatAwareAnalyzer::addLine(const DecodedLine& line) {
  if (seen(line)) return;
  inner_.addLine(line);
  learn(line);
}

bool RepeatAwareAnalyzer::addKnown(uint64_t layout, bool boxed) {
  if (known_.empty()) return false;
  uint32_t context = boxed ? Boxed : aboveId_;
  const Known& k = known_[(layout ^ (uint64_t{context} << 20)) % KnownSlots];
  if (k.generation != generation_ || k.layout != layout || k.context != context) return false;
  if (boxed) {
    aboveId_ = k.above;
    if (aboveId_ != innerAboveId_) return false;
  }
  return true;
}

// The number is remembered with the context the line was looked up in and
// the dividers above it leaves, as the memo has them.
void RepeatAwareAnalyzer::addLine(const DecodedLine& line, uint64_t layout) {
  addLine(line);
  if (layout == 0 || !LayoutMemo::fits(line) || line.hasTab()) return;
  if (known_.empty()) known_.resize(KnownSlots);
  Known& k = known_[(layout ^ (uint64_t{context_} << 20)) % KnownSlots];
  k = {layout, generation_, context_, aboveId_};
}

}  // namespace narrowtab
