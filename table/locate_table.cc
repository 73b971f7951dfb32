#include "table/locate_table.h"

#include <cstring>

#include "io/sites.h"
#include "table/box_chars.h"

namespace narrowtab {

namespace {

// The continued search: each following line is examined at its own positions
// 0 to its length - 1. Returns the corner's column, or -1 when the file ends
// first.
int searchFollowingLines(RunState& run) {
  TextFile& src = run.source;
  LineBuf& lb = run.lineBuf;
  for (;;) {
    src.readLine(lb, sites::kLocateRead);
    ++run.geometry.leadLines;
    const void* corner = std::memchr(lb.data(), kTopLeft, lineLength(lb));
    if (corner != nullptr) return static_cast<int>(static_cast<const uint8_t*>(corner) - lb.data());
    if (src.atEnd(sites::kLocateAtEnd)) return -1;
  }
}

// The corner search. Returns the corner's column, or -1 when the search ends
// without one.
int searchCorner(RunState& run) {
  TextFile& src = run.source;
  LineBuf& lb = run.lineBuf;
  TableGeometry& g = run.geometry;
  src.readLine(lb, sites::kLocateRead);
  const size_t firstLineLen = lineLength(lb);
  size_t col = 0;
  g.leadLines = 0;
  for (;;) {
    if (lb[col] == kTopLeft) return static_cast<int>(col);
    if (src.atEnd(sites::kLocateAtEnd)) return -1;
    ++col;
    if (lineLength(lb) == firstLineLen) {
      src.readLine(lb, sites::kLocateRead);
      ++g.leadLines;
      col = 0;
    } else if (col > MaxLineLen) {
      return searchFollowingLines(run);
    }
  }
}

}  // namespace

bool locateTable(RunState& run) {
  TextFile& src = run.source;
  LineBuf& lb = run.lineBuf;
  TableGeometry& g = run.geometry;

  const int corner = searchCorner(run);
  if (src.atEnd(sites::kLocateAtEnd) || corner < 0) return false;

  // The right-corner scan runs on past the line's end, like the corner scan.
  size_t col = static_cast<size_t>(corner);
  while (col <= MaxLineLen && lb[col] != kTopRight) ++col;
  if (col > MaxLineLen) return false;
  g.rightCol = static_cast<uint16_t>(col);

  g.gridRows = 1;
  while (lb[0] != kVerticalRight && g.gridRows < MaxGridRows) {
    src.readLine(lb, sites::kHeaderRead);
    ++g.gridRows;
  }

  src.openForReading(sites::kLocateRewind);
  return true;
}

}  // namespace narrowtab
