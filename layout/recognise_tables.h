#pragma once

#include <cstdint>
#include <vector>

#include "text/decoded_line.h"

namespace narrowtab {

// Decides whether a candidate (ParagraphTracker's) draws a table, from its
// lines in order. A table has rule lines: lines of box characters and blanks
// only, with a horizontal among them. It is a table when its rule lines meet
// the lines beside them at least twice, the first time on its first line: a
// rule's arm down over a vertical (│ ║, an up and a down arm and no other) in
// the line below, or a rule's arm up under one in the line above. Tree and
// process listings, arrows, a lone rule and box characters in program text
// have letters on their lines or no such joints, and so are no tables; nor is
// a box with something printed right before its left border (the marks of a
// diff); nor is text of another single-byte encoding read as CP866, whose
// letters seldom make a rule line over a vertical, let alone two.
//
// A candidate whose first joint comes below its first line is no table
// either: its lines above could be part of the drawing (a border with a
// title in it) and would be sheared from it, or could come to join it once
// it is narrowed, so that a second run would decide otherwise.
class TableRecogniser {
 public:
  void reset();
  void addLine(const DecodedLine& line);
  bool isTable() const { return !denied_ && joints_ >= MinJoints; }

 private:
  static constexpr int MinJoints = 2;
  // Lines looked at before enough joints decide: a diff's marks may come
  // a few lines of context after its box's first joints.
  static constexpr int MinLines = 8;
  // A joint denies a table, or enough joints and lines have been seen.
  bool decided() const { return denied_ || (joints_ >= MinJoints && lines_ >= MinLines); }

  // Per column of a line: the arms of the glyph there, and PureVertical.
  std::vector<uint8_t> above_, here_;
  bool aboveIsRule_ = false;
  bool haveAbove_ = false;
  int joints_ = 0;
  int lines_ = 0;
  bool denied_ = false;
};

}  // namespace narrowtab
