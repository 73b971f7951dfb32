#include "layout/paragraphs.h"

namespace narrowtab {

LineRole ParagraphTracker::next(const DecodedLine& line) {
  startsTable_ = startsOutsideRun_ = false;
  if (line.empty()) {
    inParagraph_ = inTable_ = false;
    return LineRole::Empty;
  }
  if (line.formFeed()) inParagraph_ = inTable_ = false;
  bool wasOutside = inParagraph_ && !inTable_;
  inParagraph_ = true;
  if (!inTable_ && line.hasVertical()) {
    inTable_ = true;
    startsTable_ = true;
  }
  if (inTable_) return LineRole::Table;
  startsOutsideRun_ = !wasOutside;
  return LineRole::Outside;
}

}  // namespace narrowtab
