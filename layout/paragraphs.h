#pragma once

#include <cstdint>
#include <vector>

#include "text/decoded_line.h"

namespace narrowtab {

// What a line is to the layout.
enum class LineRole {
  Empty,    // only blanks, tabs or controls: it ends a paragraph
  Outside,  // in a paragraph, outside its table
  Table,    // from a paragraph's first line holding a vertical to its end
};

// Finds paragraphs and tables line by line. A paragraph is a run of lines
// that are not empty; a line whose prefix holds a form feed starts a new one.
// The part of a paragraph from its first line holding a vertical box
// character to the paragraph's end is a candidate; it is a table where the
// caller says so by its first line's number (TableRecogniser decides), and
// is kept otherwise: outside lines that follow no table and stay as they are.
//
// Free text ends a candidate early: after the bottom of its box (a rule
// whose arms go up only), a line of words (one piece of text, single-spaced,
// no box character; or pieces of text of which one is a signature blank,
// isSignatureLine) that runs over a column of that rule's verticals or past
// its right end belongs to no column; so does such a line under a row
// without a frame on its left (a database shell's table, its footers
// under the rows) that begins left of the row's first vertical and runs
// over it. It and the rest of its paragraph are outside lines that follow
// the table above (followsTable), or, under a kept candidate, are kept with
// it; a later line holding a vertical starts another candidate.
class ParagraphTracker {
 public:
  // For `tableAt`: every candidate is a table, or none is.
  static constexpr uint64_t AnyLine = 0;
  static constexpr uint64_t NoLine = UINT64_MAX;

  // `number` is the line's number; `tableAt` the first line of the next
  // table, a candidate starting anywhere else being kept.
  LineRole next(const DecodedLine& line, uint64_t number = 0, uint64_t tableAt = AnyLine);
  // The line just given starts a table.
  bool startsTable() const { return startsTable_; }
  // The line just given is the first of a run of outside lines; a kept
  // candidate is a run of its own.
  bool startsOutsideRun() const { return startsOutsideRun_; }
  // The line just given is of a kept candidate.
  bool kept() const { return kept_; }
  // The line just given is of a run of outside lines that free text began
  // under a table: its reference table is that table.
  bool followsTable() const { return followsTable_; }

 private:
  bool isFreeText(const DecodedLine& line) const;

  bool inParagraph_ = false;
  bool inCandidate_ = false;
  bool kept_ = false;
  bool startsTable_ = false;
  bool startsOutsideRun_ = false;
  bool followsTable_ = false;
  // The verticals of the candidate's last line holding one, where it is the
  // bottom of a box or an open row (open_); empty otherwise.
  std::vector<uint32_t> closing_;
  bool open_ = false;
};

}  // namespace narrowtab
