#pragma once

#include <cstddef>
#include <cstdint>

#include "io/line_buffer.h"

namespace narrowtab {

// v / 2 rounded to the nearest whole number, a half going to the even one:
// 1 gives 0, 3 gives 2, 5 gives 2, 7 gives 4.
constexpr uint32_t halfRounded(uint32_t v) {
  switch (v % 4) {
    case 1:
      return (v - 1) / 2;
    case 3:
      return (v + 1) / 2;
    default:
      return v / 2;
  }
}

// Positions p, p + 1 and p + 2 all hold a space; stops at the first byte that
// does not, so it never reads past a zero.
bool isTripleBlankAt(const LineBuf& lb, size_t p);

// Writes into `out` the line in `lb` less spaces from its runs of three or
// more: each space that begins three in a row may go. When more than
// halfRounded(cutCount) such positions stand from the middle of the line to
// rightCol (bytes earlier lines left past a short line's end included), at
// most halfRounded(cutCount) + 1 go before the middle and as many from the
// middle on; otherwise every run shrinks to two spaces. Returns the number of
// bytes written before the zero.
size_t recentreLine(const LineBuf& lb, uint16_t rightCol, uint16_t cutCount, LineBuf& out);

}  // namespace narrowtab
