#include "layout/recognise_tables.h"

#include <algorithm>
#include <cstring>

#include "layout/filler_runs.h"

namespace narrowtab {
namespace {

constexpr uint8_t PureVertical = 0x10;  // │ ║ ┃ ┆ and the like: up and down, nothing else
constexpr uint8_t Printed = 0x20;       // a glyph that is not blank

// Fills `cols` with each column's arms; true when the line is a rule line.
bool armsByColumn(const DecodedLine& line, std::vector<uint8_t>& cols) {
  cols.assign(line.width(), 0);
  bool onlyBox = true;
  bool horizontal = false;
  if (line.singleColumns()) {
    // A glyph a column: told from the classes, its glyphs not made, sixteen
    // columns a step; only a box character's arms are looked up.
    const ClassRow& cls = line.classes();
    const size_t n = std::min(cls.size(), cols.size());
    size_t c = 0;
#if defined(__GNUC__) && defined(__SSE2__)
    for (; c + 16 <= n; c += 16) {
      const ClassLanes v = classLanes(cls.data() + c);
      const ClassLanes blank = lanesOf(v, CharClass::Blank), across = lanesOf(v, CharClass::Horizontal);
      const ClassLanes box = lanesOf(v, CharClass::Vertical) | across;
      const ClassLanes printed = ~blank & Printed;
      std::memcpy(cols.data() + c, &printed, 16);
      if (laneBits(~blank & ~box)) onlyBox = false;
      if (laneBits(across)) horizontal = true;
      for (uint32_t bits = laneBits(box); bits != 0; bits &= bits - 1) {
        const size_t at = c + static_cast<size_t>(__builtin_ctz(bits));
        uint8_t arms = line.boxArmsOf(at);
        if (arms == (BoxArmUp | BoxArmDown)) arms |= PureVertical;
        cols[at] = arms | Printed;
      }
    }
#endif
    for (; c < n; ++c) {
      if (cls[c] == CharClass::Blank) continue;
      if (cls[c] != CharClass::Vertical && cls[c] != CharClass::Horizontal) {
        onlyBox = false;
        cols[c] = Printed;
        continue;
      }
      horizontal = horizontal || cls[c] == CharClass::Horizontal;
      uint8_t arms = line.boxArmsOf(c);
      if (arms == (BoxArmUp | BoxArmDown)) arms |= PureVertical;
      cols[c] = arms | Printed;
    }
    return onlyBox && horizontal;
  }
  for (const Glyph& g : line.glyphs()) {
    switch (g.cls) {
      case CharClass::Blank:
      case CharClass::Control:
        continue;
      case CharClass::Horizontal:
        horizontal = true;
        break;
      case CharClass::Vertical:
      case CharClass::BoxOther:
        break;
      default:
        onlyBox = false;
        if (g.column < cols.size()) cols[g.column] = Printed;
        continue;
    }
    if (g.column >= cols.size()) continue;
    uint8_t arms = boxArms(g.cp);
    if (arms == (BoxArmUp | BoxArmDown)) arms |= PureVertical;
    cols[g.column] = arms | Printed;
  }
  return onlyBox && horizontal;
}

// A joint at a left edge (the rule's glyph there has no left arm) with a
// glyph right before it on the joined line and none on the rule: something
// printed before a box's left border, as the marks of a diff or the
// gutter of a listing are, not a table's text.
bool outsideLeftEdge(const std::vector<uint8_t>& rule, const std::vector<uint8_t>& joined, size_t c) {
  if (c == 0 || (rule[c] & BoxArmLeft)) return false;
  return (joined[c - 1] & Printed) && !(rule[c - 1] & Printed);
}

}  // namespace

void TableRecogniser::reset() {
  denied_ = false;
  lines_ = 0;
  haveAbove_ = aboveIsRule_ = false;
  joints_ = 0;
}

void TableRecogniser::addLine(const DecodedLine& line) {
  if (decided()) return;   // the rest need not be looked at
  if (line.oversized()) {  // no table is narrowed through such a line
    denied_ = true;
    return;
  }
  ++lines_;
  bool rule = armsByColumn(line, here_);
  const int before = joints_;
  // Joints are where a rule line meets the line above or below it.
  if (haveAbove_ && (aboveIsRule_ || rule)) {
    size_t n = std::min(above_.size(), here_.size());
    size_t c = 0;
#if defined(__GNUC__) && defined(__SSE2__)
    // Sixteen columns a step: the joints are a few of a rule's columns.
    for (; c + 16 <= n; c += 16) {
      ClassLanes a, h;
      std::memcpy(&a, above_.data() + c, 16);
      std::memcpy(&h, here_.data() + c, 16);
      const uint32_t down =
          aboveIsRule_ ? laneBits((ClassLanes)((a & BoxArmDown) != 0) & (ClassLanes)((h & PureVertical) != 0)) : 0;
      const uint32_t up =
          rule ? laneBits((ClassLanes)((h & BoxArmUp) != 0) & (ClassLanes)((a & PureVertical) != 0)) : 0;
      for (uint32_t bits = down; bits != 0; bits &= bits - 1) {
        if (outsideLeftEdge(above_, here_, c + static_cast<size_t>(__builtin_ctz(bits)))) denied_ = true;
        ++joints_;
      }
      for (uint32_t bits = up; bits != 0; bits &= bits - 1) {
        if (outsideLeftEdge(here_, above_, c + static_cast<size_t>(__builtin_ctz(bits)))) denied_ = true;
        ++joints_;
      }
    }
#endif
    for (; c < n; ++c) {
      if (aboveIsRule_ && (above_[c] & BoxArmDown) && (here_[c] & PureVertical)) {
        if (outsideLeftEdge(above_, here_, c)) denied_ = true;
        ++joints_;
      }
      if (rule && (here_[c] & BoxArmUp) && (above_[c] & PureVertical)) {
        if (outsideLeftEdge(here_, above_, c)) denied_ = true;
        ++joints_;
      }
    }
  }
  if (before == 0 && joints_ > 0 && lines_ > 2) denied_ = true;  // the first joint is below the first line
  above_.swap(here_);
  aboveIsRule_ = rule;
  haveAbove_ = true;
}

}  // namespace narrowtab
