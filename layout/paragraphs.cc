#include "layout/paragraphs.h"

namespace narrowtab {

LineRole ParagraphTracker::next(const DecodedLine& line, uint64_t number, uint64_t tableAt) {
  startsTable_ = startsOutsideRun_ = false;
  if (line.empty()) {
    inParagraph_ = inTable_ = kept_ = false;
    return LineRole::Empty;
  }
  if (line.formFeed()) inParagraph_ = inTable_ = kept_ = false;
  if (inTable_) return LineRole::Table;
  if (kept_) return LineRole::Outside;
  bool wasOutside = inParagraph_;
  inParagraph_ = true;
  if (line.hasVertical()) {
    if (tableAt == AnyLine || tableAt == number) {
      inTable_ = startsTable_ = true;
      return LineRole::Table;
    }
    kept_ = startsOutsideRun_ = true;
    return LineRole::Outside;
  }
  startsOutsideRun_ = !wasOutside;
  return LineRole::Outside;
}

}  // namespace narrowtab
