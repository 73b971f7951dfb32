#include "layout/place_outside.h"

#include <algorithm>

#include "layout/cut_line.h"

namespace narrowtab {

void OutsidePlacer::referenceMask(size_t ref) {
  if (maskTable_ == ref) return;
  fillMask(referenceMask_, tables_[ref].removed());
  maskTable_ = ref;
}

void OutsidePlacer::hold(const LineView& v) {
  window_.push_back({windowBytes_.size(), v.bodySize, v.endSize, v.number});
  windowBytes_.insert(windowBytes_.end(), v.body, v.body + v.bodySize);
  windowBytes_.insert(windowBytes_.end(), v.end, v.end + v.endSize);
}

LineView OutsidePlacer::heldView(const HeldLine& h) const {
  const uint8_t* body = windowBytes_.data() + h.offset;
  return {body, h.bodySize, body + h.bodySize, h.endSize, h.number};
}

// A line of a run too long to read ahead: a centred line and a rule follow

// the table; any other stays.

void OutsidePlacer::followAlone(size_t ref, const LineView& v, const DecodedLine& d) {
  referenceMask(ref);
  const TablePlan& t = tables_[ref];
  const OutsideKind kind = d.hasTab() ? OutsideKind::Plain : outsideKindAfter(d, t.extentBefore, t.extentAfter);
  place(ref, v, d, kind, kind == OutsideKind::Right ? rightShift(d, t.extentBefore, t.extentAfter) : 0, nullptr);
}

void OutsidePlacer::place(size_t ref, const LineView& v, const DecodedLine& d, OutsideKind kind, uint32_t shift,
                          const std::vector<uint8_t>* plain) {
  const TablePlan& t = tables_[ref];
  switch (kind) {
    case OutsideKind::Centred:
      shiftMask(d, centredShift(d, t.extentBefore, t.extentAfter));
      emit(ref, v, d, lineMask_);
      break;
    case OutsideKind::Right:
      shiftMask(d, shift);
      emit(ref, v, d, lineMask_);
      break;
    case OutsideKind::Rule:
      emit(ref, v, d, referenceMask_);
      break;
    case OutsideKind::Plain:
      if (plain) {
        emit(ref, v, d, *plain);
      } else {
        out_.line(LineRole::Outside, ref, v, d, v.body, v.bodySize, 0);
      }
      break;
  }
}

// The mask that takes `shift` of the line's leading blanks.
void OutsidePlacer::shiftMask(const DecodedLine& d, uint32_t shift) {
  uint32_t first = firstPrinted(d);
  lineMask_.assign(first, 0);
  std::fill(lineMask_.begin() + (first - shift), lineMask_.end(), 1);
  if (shift == 0) lineMask_.clear();
}

// A whole run in the window: its plain lines lose, together, the columns

// of the table's that are filler on all of them and that their filler runs

// let go. A line flush with the table's right edge moves with it, and the

// plain lines of the run that begin in its column move with it as a block.

void OutsidePlacer::followAsUnit(size_t ref) {
  referenceMask(ref);
  const TablePlan& t = tables_[ref];
  bool tab = false;
  kinds_.clear();
  firsts_.clear();
  shifts_.clear();
  for (const HeldLine& h : window_) {
    LineView v = heldView(h);
    held_.decode(v.body, v.bodySize, encoding_, v.number == 1);
    if (holdsItsRun(held_, t.extentBefore)) tab = true;
    kinds_.push_back(outsideKindAfter(held_, t.extentBefore, t.extentAfter));
    firsts_.push_back(firstPrinted(held_));
    shifts_.push_back(kinds_.back() == OutsideKind::Right ? rightShift(held_, t.extentBefore, t.extentAfter) : 0);
  }
  centreAsBlock(t);
  // The same first column: the same leading blanks, so as far to go.
  for (size_t i = 0; i < kinds_.size(); ++i) {
    if (kinds_[i] != OutsideKind::Right) continue;
    for (size_t j = 0; j < kinds_.size(); ++j) {
      if (kinds_[j] == OutsideKind::Plain && firsts_[j] == firsts_[i]) {
        kinds_[j] = OutsideKind::Right;
        shifts_[j] = shifts_[i];
      }
    }
  }
  if (!tab) {
    floor_.reset();
    for (size_t i = 0; i < window_.size(); ++i) {
      if (kinds_[i] != OutsideKind::Plain) continue;
      LineView v = heldView(window_[i]);
      held_.decode(v.body, v.bodySize, encoding_, v.number == 1);
      floor_.addLine(held_);
    }
    floor_.finish(t.extentBefore.left, &referenceMask_, unitColumns_);
    fillMask(unitMask_, unitColumns_);
  }
  for (size_t i = 0; i < window_.size(); ++i) {
    LineView v = heldView(window_[i]);
    held_.decode(v.body, v.bodySize, encoding_, v.number == 1);
    if (tab) {  // left as it is: it follows no table (a tab, or box characters in a plain line)
      out_.line(LineRole::Outside, None, v, held_, v.body, v.bodySize, 0);
      continue;
    }
    place(ref, v, held_, kinds_[i], shifts_[i], &unitMask_);
  }
}

// A run of several lines of one piece each that begin in one column, centred
// over the table as a paragraph (its own extent), moves as one, every line
// by the paragraph's shift, whether or not a line of it is centred on its
// own: its lines keep beginning in one column.
void OutsidePlacer::centreAsBlock(const TablePlan& t) {
  if (window_.size() < 2) return;
  ends_.assign(window_.size(), 0);
  Extent text{UINT32_MAX, 0};
  for (size_t i = 0; i < window_.size(); ++i) {
    if (kinds_[i] != OutsideKind::Plain && kinds_[i] != OutsideKind::Centred) return;
    if (firsts_[i] != firsts_[0]) return;
    LineView v = heldView(window_[i]);
    held_.decode(v.body, v.bodySize, encoding_, v.number == 1);
    if (!isOnePiece(held_) || held_.oversized()) return;
    text.left = std::min(text.left, firsts_[i]);
    text.right = std::max(text.right, held_.width());
    ends_[i] = held_.width();
  }
  if (!isCentredBlock(text, t.extentBefore)) return;
  if ((int64_t{text.right} - text.left) - (int64_t{t.extentAfter.left} + t.extentAfter.right) > 2) return;
  // The shift nearest the paragraph's centring that takes no line centred on
  // its own further off the table's centre than it was.
  const uint32_t nearest = centredShift(text, t.extentBefore, t.extentAfter);
  const Extent& b = t.extentBefore;
  const Extent& a = t.extentAfter;
  auto keepsCentred = [&](uint32_t shift) {
    if (shift > text.left) return false;
    for (size_t i = 0; i < window_.size(); ++i) {
      if (kinds_[i] != OutsideKind::Centred) continue;
      const int64_t first = firsts_[i], end = ends_[i];
      const int64_t was = std::llabs((first + end) - (int64_t{b.left} + b.right));
      const int64_t now = std::llabs((first + end - 2 * int64_t{shift}) - (int64_t{a.left} + a.right));
      if (now > std::max<int64_t>(2, was)) return false;
    }
    return true;
  };
  uint32_t shift = nearest;
  if (!keepsCentred(shift)) {
    if (nearest > 0 && keepsCentred(nearest - 1)) {
      shift = nearest - 1;
    } else if (keepsCentred(nearest + 1)) {
      shift = nearest + 1;
    } else {
      return;
    }
  }
  // Even no shift at all holds the paragraph together.
  for (size_t i = 0; i < window_.size(); ++i) {
    kinds_[i] = OutsideKind::Right;
    shifts_[i] = shift;
  }
}

void OutsidePlacer::followHeldAlone(size_t ref) {
  for (const HeldLine& h : window_) {
    LineView v = heldView(h);
    held_.decode(v.body, v.bodySize, encoding_, v.number == 1);
    followAlone(ref, v, held_);
  }
}

void OutsidePlacer::emit(size_t ref, const LineView& v, const DecodedLine& d, const std::vector<uint8_t>& mask) {
  if (cutMasked(v.body, v.bodySize, d, mask, body_)) {
    out_.line(LineRole::Outside, ref, v, d, body_.data(), body_.size(), 0);
  } else {
    out_.line(LineRole::Outside, ref, v, d, v.body, v.bodySize, 0);
  }
}

}  // namespace narrowtab
