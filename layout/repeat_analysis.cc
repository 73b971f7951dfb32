#include "layout/repeat_analysis.h"

namespace narrowtab {

void RepeatAwareAnalyzer::reset() {
  inner_.reset();
  memo_.clear();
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
    memo_.clear();
    dividerSets_.clear();
  }
  dividerSets_.push_back(dividers);
  return static_cast<uint32_t>(dividerSets_.size() - 1);
}

const LayoutMemo::Held* RepeatAwareAnalyzer::seen(const DecodedLine& line) {
  if (!LayoutMemo::fits(line)) return nullptr;
  context_ = line.hasVertical() ? Boxed : aboveId_;
  const LayoutMemo::Held* held = memo_.find(context_, line);
  if (!held) return nullptr;
  if (line.hasVertical()) {
    aboveId_ = held->value;
    // The analyzer takes the dividers above from the boxed lines it is
    // given: it must see this one when its dividers are not those it has.
    if (aboveId_ != innerAboveId_) return nullptr;
  }
  return held;
}

std::optional<LayoutMemo::Stamp> RepeatAwareAnalyzer::learn(const DecodedLine& line) {
  if (line.hasTab()) return std::nullopt;  // the analyzer takes nothing of it but its floor
  if (line.hasVertical()) {
    // The line was just added: its dividers are its verticals.
    aboveId_ = idOf(inner_.lastDividers());
    innerAboveId_ = aboveId_;
  }
  if (!LayoutMemo::fits(line)) return std::nullopt;
  return memo_.remember(context_, line, aboveId_);
}

std::optional<LayoutMemo::Stamp> RepeatAwareAnalyzer::take(const DecodedLine& line,
                                                           const std::vector<FillerRun>* runs) {
  if (const LayoutMemo::Held* held = seen(line)) return held->stamp;
  if (runs) {
    inner_.addLine(line, *runs);
  } else {
    inner_.addLine(line);
  }
  return learn(line);
}

bool RepeatAwareAnalyzer::addKnown(uint64_t layout, bool boxed) {
  uint32_t context = boxed ? Boxed : aboveId_;
  const size_t at = (layout ^ (uint64_t{context} << 20)) % KnownSlots;
  if (!known_.has(at)) return false;
  const Known& k = known_[at];
  if (k.layout != layout || k.context != context || !memo_.holds(k.stamp)) return false;
  if (boxed) {
    aboveId_ = k.above;
    if (aboveId_ != innerAboveId_) return false;
  }
  return true;
}

// The number is remembered with the context the line was looked up in and
// the dividers above it leaves, as the memo has them: good while the memo
// holds the line.
void RepeatAwareAnalyzer::addLine(const DecodedLine& line, uint64_t layout, const std::vector<FillerRun>* runs) {
  std::optional<LayoutMemo::Stamp> stamp = take(line, runs);
  if (layout == 0 || !stamp) return;
  Known& k = known_.take((layout ^ (uint64_t{context_} << 20)) % KnownSlots);
  k = {layout, *stamp, context_, aboveId_};
}

}  // namespace narrowtab
