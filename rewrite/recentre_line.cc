/*
 * Copies a line byte by byte, skipping spaces that begin a blank triple; a count taken from the
 * middle to rightCol first decides whether the skipping has a limit.
 */
#include "rewrite/recentre_line.h"

#include "table/box_chars.h"

namespace narrowtab {

bool isTripleBlankAt(const LineBuf& lb, size_t p) {
  for (size_t i = p; i < p + 3; ++i) {
    if (i > MaxLineLen || leftoverByteAt(lb, i) != Space) return false;
  }
  return true;
}

size_t recentreLine(const LineBuf& lb, uint16_t rightCol, uint16_t cutCount, LineBuf& out) {
  const size_t n = lineLength(lb);
  const size_t halfLen = halfRounded(static_cast<uint32_t>(n));
  uint32_t tailTriples = 0;
  for (size_t p = halfLen; p <= rightCol; ++p) {
    if (isTripleBlankAt(lb, p)) ++tailTriples;
  }
  const uint32_t dropLimit = halfRounded(cutCount);
  uint32_t dropCount = 0;
  bool dropPaused = false;
  size_t outLen = 0;
  for (size_t p = 0; p <= n; ++p) {
    if (dropCount > dropLimit && tailTriples > dropLimit) dropPaused = true;
    // Only a pause resets the count: with dropLimit 2 and more than two tail triples, two drops
    // before the middle leave room for just one after it.
    if (p == halfLen && dropPaused) {
      dropCount = 0;
      dropPaused = false;
    }
    if (!dropPaused && isTripleBlankAt(lb, p)) {
      ++dropCount;
    } else {
      out[outLen++] = lb[p];
    }
  }
  // The terminator at n is never a space, so it was the last byte kept.
  return outLen - 1;
}

}  // namespace narrowtab
