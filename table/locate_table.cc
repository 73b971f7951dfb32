#include "table/locate_table.h"

#include <cstring>

#include "io/sites.h"
#include "table/box_chars.h"

namespace narrowtab {

namespace {

// The continued search: each following line is examined at its own positions
// 0 to its length - 1. Returns the corner's column, or -1 when the file ends
// first.
int searchFollowingLines(TextFile& src, LineBuf& lb, TableGeometry& g) {
  for (;;) {
    src.readLine(lb, sites::LocateRead);
    ++g.leadLines;
    const void* corner = std::memchr(lb.data(), TopLeft, lineLength(lb));
    if (corner != nullptr) return static_cast<int>(static_cast<const uint8_t*>(corner) - lb.data());
    if (src.atEnd(sites::LocateAtEnd)) return -1;
  }
}

// The corner search. Returns the corner's column, or -1 when the search ends
// without one.
int searchCorner(TextFile& src, LineBuf& lb, TableGeometry& g) {
  src.readLine(lb, sites::LocateRead);
  const size_t firstLineLen = lineLength(lb);
  size_t col = 0;
  g.leadLines = 0;
  for (;;) {
    if (leftoverByteAt(lb, col) == TopLeft) return static_cast<int>(col);
    if (src.atEnd(sites::LocateAtEnd)) return -1;
    ++col;
    if (lineLength(lb) == firstLineLen) {
      src.readLine(lb, sites::LocateRead);
      ++g.leadLines;
      col = 0;
    } else if (col > MaxLineLen) {
      return searchFollowingLines(src, lb, g);
    }
  }
}

}  // namespace

bool locateTable(TextFile& src, LineBuf& lb, TableGeometry& g) {
  const int corner = searchCorner(src, lb, g);
  if (src.atEnd(sites::LocateAtEnd) || corner < 0) return false;

  // The right-corner scan runs on past the line's end, like the corner scan.
  size_t col = static_cast<size_t>(corner);
  while (col <= MaxLineLen && leftoverByteAt(lb, col) != TopRight) ++col;
  if (col > MaxLineLen) return false;
  g.rightCol = static_cast<uint16_t>(col);

  g.gridRows = 1;
  while (lb[0] != VerticalRight && g.gridRows < MaxGridRows) {
    src.readLine(lb, sites::HeaderRead);
    ++g.gridRows;
  }

  src.openForReading(sites::LocateRewind);
  return true;
}

}  // namespace narrowtab
