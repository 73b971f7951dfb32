#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "layout/floor.h"
#include "layout/line_consumer.h"
#include "layout/outside_lines.h"
#include "layout/page_plans.h"
#include "layout/table_plan.h"
#include "text/decoded_line.h"
#include "text/encoding.h"

namespace narrowtab {

// Places the lines of a run of outside lines under their reference table
// and hands them to the consumer: a centred line re-centred over the
// narrowed table, a rule losing the table's columns, a line flush with its
// right edge moving with it, and the plain lines of a run read whole losing
// together the table's columns that are filler on all of them. A run is
// read whole into a window of at most WindowLines lines and WindowBytes
// bytes; the lines of a longer one are placed alone, where a plain line
// stays as it is.
class OutsidePlacer {
 public:
  static constexpr size_t WindowLines = 64;
  static constexpr size_t WindowBytes = 1 << 18;

  OutsidePlacer(Encoding encoding, const PagePlans& tables, LineConsumer& out)
      : encoding_(encoding), tables_(tables), out_(out) {}

  // A new run: the window emptied.
  void startRun() {
    window_.clear();
    windowBytes_.clear();
  }
  // Whether the window has no room for the line.
  bool full(const LineView& v) const {
    return window_.size() >= WindowLines || windowBytes_.size() + v.bodySize + v.endSize > WindowBytes;
  }
  // Copies the line into the window.
  void hold(const LineView& v);
  // Every line held, each alone: the run was too long to read whole.
  void followHeldAlone(size_t ref);
  // A line of a run too long to read whole.
  void followAlone(size_t ref, const LineView& v, const DecodedLine& d);
  // The run held, whole.
  void followAsUnit(size_t ref);

 private:
  static constexpr size_t None = SIZE_MAX;
  // A line copied out of the reader.
  struct HeldLine {
    size_t offset;  // into windowBytes_
    size_t bodySize;
    size_t endSize;
    uint64_t number;
  };

  void referenceMask(size_t ref);
  LineView heldView(const HeldLine& h) const;
  // Hands on a line of a kind: a Right line gives up `shift` leading blanks,
  // a plain one loses the columns of `plain` (none: it stays as it is).
  void place(size_t ref, const LineView& v, const DecodedLine& d, OutsideKind kind, uint32_t shift,
             const std::vector<uint8_t>* plain);
  void shiftMask(const DecodedLine& d, uint32_t shift);
  void centreAsBlock(const TablePlan& t);
  void emit(size_t ref, const LineView& v, const DecodedLine& d, const std::vector<uint8_t>& mask);

  Encoding encoding_;
  const PagePlans& tables_;
  LineConsumer& out_;
  DecodedLine held_;
  std::vector<HeldLine> window_;
  std::vector<uint8_t> windowBytes_;
  std::vector<uint8_t> referenceMask_, unitMask_, lineMask_, body_;
  size_t maskTable_ = None;
  std::vector<uint32_t> unitColumns_;
  FloorBuilder floor_;
  std::vector<OutsideKind> kinds_;  // of the window's lines
  std::vector<uint32_t> firsts_;    // their first printed columns
  std::vector<uint32_t> ends_;      // and their widths
  // The leading blanks a line of kind Right gives up: to move with the right
  // edge, or with its paragraph centred as one.
  std::vector<uint32_t> shifts_;
};

}  // namespace narrowtab
