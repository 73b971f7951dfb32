#pragma once

#include "text/decoded_line.h"

namespace narrowtab {

// What a line is to the layout.
enum class LineRole {
  Empty,    // only blanks, tabs or controls: it ends a paragraph
  Outside,  // in a paragraph, before its first line holding a vertical
  Table,    // from a paragraph's first line holding a vertical to its end
};

// Finds paragraphs and tables line by line. A paragraph is a run of lines
// that are not empty; a line whose prefix holds a form feed starts a new one.
// A table is the part of a paragraph from its first line holding a vertical
// box character to the paragraph's end.
class ParagraphTracker {
 public:
  LineRole next(const DecodedLine& line);
  // The line just given starts a table.
  bool startsTable() const { return startsTable_; }
  // The line just given is the first of a run of outside lines.
  bool startsOutsideRun() const { return startsOutsideRun_; }

 private:
  bool inParagraph_ = false;
  bool inTable_ = false;
  bool startsTable_ = false;
  bool startsOutsideRun_ = false;
};

}  // namespace narrowtab
