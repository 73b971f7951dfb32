#include "table/verify_body.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "io/sites.h"
#include "table/box_chars.h"
#include "table/cell_grid.h"

namespace narrowtab {

namespace {

// The column of the Cut to clear in `row`, or -1 when the row holds none.
int clearTarget(const CellGrid& grid, const TableGeometry& g, uint16_t col, uint16_t row) {
  uint16_t left = col;
  while (left > 0 && grid.at(left, row) != CellClass::Divider && grid.at(left, row) != CellClass::Cut) --left;
  if (grid.at(left, row) == CellClass::Cut) return left;
  for (uint16_t c = col + 1; c <= g.rightCol; ++c) {
    if (grid.at(c, row) == CellClass::Cut) return c;
  }
  for (int c = static_cast<int>(left) - 1; c >= 0; --c) {
    if (grid.at(static_cast<uint16_t>(c), row) == CellClass::Cut) return c;
  }
  return -1;
}

// Every position 1 to rightCol - 1 holds a dot.
bool isDottedLine(const LineBuf& lb, const TableGeometry& g) {
  for (uint16_t p = 1; p < g.rightCol; ++p) {
    if (leftoverByteAt(lb, p) != Dot) return false;
  }
  return true;
}

// Whether some live column p (live[p] != 0) of the line fails the blank
// test of isBlankAt, for the live columns from..to, 1 <= from <= to <
// MaxLineLen - 1. Every position is tested the same way in blocks of a fixed
// size without branches, so that the compiler tests a block in a few vector
// operations: on nearly every line no chain is contradicted. Blocks may
// reach past `to` or, at the buffer's end, overlap: a position that is not
// live decides nothing.
constexpr size_t TestBlock = 16;

bool contradictsSome(const LineBuf& lb, const std::array<uint8_t, MaxLineLen + 1>& live, size_t from, size_t to) {
  // One flag per place in a block, gathered over the blocks: no reduction
  // inside the loop.
  std::array<uint8_t, TestBlock> failed{};
  for (size_t start = from; start <= to; start += TestBlock) {
    // Neighbours up to start + TestBlock stay inside the buffer.
    const size_t s = std::min(start, MaxLineLen - TestBlock);
    for (size_t k = 0; k < TestBlock; ++k) {
      const uint8_t left = leftoverByteAt(lb, s + k - 1);
      const uint8_t here = leftoverByteAt(lb, s + k);
      const uint8_t right = leftoverByteAt(lb, s + k + 1);
      const auto side =
          static_cast<uint8_t>((left == Space) | (left == Vertical) | (right == Space) | (right == Vertical));
      const auto blank = static_cast<uint8_t>(((here == Space) & side) | (here == Horizontal));
      failed[k] = static_cast<uint8_t>(failed[k] | (live[s + k] & (blank ^ 1)));
    }
  }
  uint64_t words[TestBlock / 8];
  std::memcpy(words, failed.data(), sizeof words);
  uint64_t any = 0;
  for (const uint64_t w : words) any |= w;
  return any != 0;
}

}  // namespace

void clearChainAt(CellGrid& grid, const TableGeometry& g, uint16_t col) {
  for (uint16_t row = g.gridRows; row >= 1; --row) {
    const int target = clearTarget(grid, g, col, row);
    if (target >= 0) grid.set(static_cast<uint16_t>(target), row, CellClass::Text);
  }
}

bool continuesTable(const LineBuf& lb, const TableGeometry& g) {
  if (lb[0] == 0) return false;
  for (uint16_t p = 0; p < g.rightCol; ++p) {
    if (isBoxChar(leftoverByteAt(lb, p))) return true;
  }
  for (uint16_t s = 1; s + 5 <= g.rightCol; ++s) {
    if (std::memcmp(lb.data() + s, TotalWord, sizeof TotalWord) == 0) return true;
  }
  return false;
}

void verifyTableBody(TextFile& source, LineBuf& lb, TableGeometry& g, CellGrid& grid) {
  // The columns of the Cut cells of the last grid row, left to right, and a
  // flag for each of them at its own position. Clearing the chain through
  // one of them changes that row at this column only, so a cleared column
  // simply leaves the list; whether it is cleared depends on the line alone,
  // so a line that contradicts no chain is passed by one test of all of them.
  std::array<uint16_t, MaxLineLen + 1> cutCols;
  std::array<uint8_t, MaxLineLen + 1> live{};
  size_t cuts = 0;
  for (uint16_t col = 1; col < g.rightCol; ++col) {
    if (grid.at(col, g.gridRows) == CellClass::Cut) {
      cutCols[cuts++] = col;
      live[col] = 1;
    }
  }
  source.readLine(lb, sites::BodyRead);
  bool end = false;
  while (!end) {
    ++g.tableLines;
    if (cuts != 0 && !isRowlessMark(lb[0]) && contradictsSome(lb, live, cutCols[0], cutCols[cuts - 1]) &&
        !isDottedLine(lb, g)) {
      size_t kept = 0;
      for (size_t i = 0; i < cuts; ++i) {
        const uint16_t col = cutCols[i];
        if (isBlankAt(lb, col)) {
          cutCols[kept++] = col;
        } else {
          clearChainAt(grid, g, col);
          live[col] = 0;
        }
      }
      cuts = kept;
    }
    source.readLine(lb, sites::BodyRead);
    end = !continuesTable(lb, g);
  }
}

}  // namespace narrowtab
