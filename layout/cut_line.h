#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/decoded_line.h"

namespace narrowtab {

// The one step that edits a line's bytes: what the plan's columns give up,
// and nothing else, goes; every other byte stays, in order. Only blanks
// and horizontal box characters of one column are ever dropped, so no
// character that is printed can be lost.

// Columns a line of one-column glyphs loses: `count` of them from `first`.
// Held for the lines a layout memo fits, of fewer columns than 2^16.
struct DroppedRun {
  uint16_t first;
  uint16_t count;
};

// A mask by column: 1 for each of `columns` (ascending), up to the last.
void fillMask(std::vector<uint8_t>& mask, const std::vector<uint32_t>& columns);

// The body of the line without its blanks and horizontals of one column in
// the masked columns, into `out`; false, `out` untouched, where it loses
// none (the body is then the result).
bool cutMasked(const uint8_t* body, size_t size, const DecodedLine& line, const std::vector<uint8_t>& mask,
               std::vector<uint8_t>& out);

// The body of a line of one-column glyphs (glyph i the byte at `prefix` plus
// i) without the runs of columns dropped (ascending), into `made`, which has
// room for the body; returns its size.
size_t cutRuns(const uint8_t* body, size_t size, size_t prefix, const std::vector<DroppedRun>& dropped, uint8_t* made);

}  // namespace narrowtab
