#include "layout/cut_line.h"

#include <algorithm>
#include <cstring>

namespace narrowtab {
namespace {

bool isFillerWidthOne(const Glyph& g) {
  return g.width == 1 && (g.cls == CharClass::Blank || g.cls == CharClass::Horizontal);
}

// Copies the first and the last word of n bytes, which overlap where n is
// less than two words.
template <typename Word>
inline void copyEnds(uint8_t* to, const uint8_t* from, size_t n) {
  Word head, tail;
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
  std::memcpy(to, &head, sizeof head);
  std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
}

// Copies n bytes, no more read or written: most pieces of a table line are
// a cell's few bytes, which a call to memcpy costs more than.
inline void copyPiece(uint8_t* to, const uint8_t* from, size_t n) {
  if (n >= 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
    copyEnds<uint64_t>(to, from, n);
  } else if (n >= 4) {
    copyEnds<uint32_t>(to, from, n);
  } else {
    for (size_t k = 0; k < n; ++k) to[k] = from[k];
  }
}

}  // namespace

void fillMask(std::vector<uint8_t>& mask, const std::vector<uint32_t>& columns) {
  mask.assign(columns.empty() ? 0 : columns.back() + 1, 0);
  for (uint32_t c : columns) mask[c] = 1;
}

// The bytes between two removed glyphs go in one piece.
bool cutMasked(const uint8_t* body, size_t size, const DecodedLine& line, const std::vector<uint8_t>& mask,
               std::vector<uint8_t>& out) {
  if (mask.empty()) return false;
  out.resize(size);
  size_t made = 0, from = 0;  // bytes [from, g.byte) are still to copy
  if (line.singleColumns()) {
    // Glyph c is the byte at prefixSize() + c: its glyphs are not made.
    const ClassRow& cls = line.classes();
    const size_t n = std::min(cls.size(), mask.size());
    for (size_t c = 0; c < n; ++c) {
      if (!mask[c] || (cls[c] != CharClass::Blank && cls[c] != CharClass::Horizontal)) continue;
      const size_t byte = line.prefixSize() + c;
      copyPiece(out.data() + made, body + from, byte - from);
      made += byte - from;
      from = byte + 1;
    }
  } else {
    for (const Glyph& g : line.glyphs()) {
      if (g.column >= mask.size()) break;
      if (!mask[g.column] || !isFillerWidthOne(g)) continue;
      std::memcpy(out.data() + made, body + from, g.byte - from);
      made += g.byte - from;
      from = g.byte + g.size;
    }
  }
  if (from == 0) return false;
  std::memcpy(out.data() + made, body + from, size - from);
  out.resize(made + size - from);
  return true;
}

// A piece of at most sixteen bytes whose sixteen from its start are all the
// body's is copied as sixteen: the bytes past it are written over by the
// next piece, or stay in `made` past the result, never past the body's
// size, as the result is never ahead of the body.
size_t cutRuns(const uint8_t* body, size_t size, size_t prefix, const std::vector<DroppedRun>& dropped, uint8_t* made) {
  size_t out = 0, from = 0;
  for (const DroppedRun& d : dropped) {
    const size_t at = prefix + d.first;
    if (at - from <= 16 && from + 16 <= size) {
      uint8_t piece[16];
      std::memcpy(piece, body + from, 16);
      std::memcpy(made + out, piece, 16);
    } else {
      copyPiece(made + out, body + from, at - from);
    }
    out += at - from;
    from = at + d.count;
  }
  copyPiece(made + out, body + from, size - from);  // an empty line's body may be no pointer
  return out + size - from;
}

}  // namespace narrowtab
