#include "layout/pages.h"

#include <algorithm>

#include "text/char_class.h"

namespace narrowtab {

void PageJoiner::addLine(const LineView& view, const DecodedLine& line, bool startsTable) {
  if (line.formFeed()) {  // a form feed starts a paragraph
    formFeed_ = true;
    inTable_ = false;
  }
  if (!startsTable) {
    if (line.empty()) {
      inTable_ = false;
    } else if (!inTable_) {
      outside_ = true;
    }
    return;
  }
  here_.clear();
  bool rule = !line.oversized();  // an oversized line has no glyphs
  if (rule) {
    for (size_t i = 0, n = line.glyphCount(); i < n; ++i) {
      const uint8_t arms = line.boxArmsOf(i);
      if (arms == 0 && line.classOf(i) != CharClass::Blank) rule = false;
      if (line.widthOf(i) == 1 && (arms & (BoxArmUp | BoxArmDown)) != 0) here_.push_back(line.columnOf(i));
    }
  }
  if (!rule) here_.clear();  // a page that begins with its rows may not be drawn as a table
  const bool sameFirst = first_.size() == view.bodySize && std::equal(first_.begin(), first_.end(), view.body);
  continues_ = haveTable_ && !here_.empty() && here_ == columns_ && (formFeed_ || (outside_ && sameFirst));
  columns_.swap(here_);
  first_.assign(view.body, view.body + view.bodySize);
  haveTable_ = inTable_ = true;
  formFeed_ = outside_ = false;
}

}  // namespace narrowtab
