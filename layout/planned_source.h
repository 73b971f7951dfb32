/*
 * Turns a report into one round's output on demand, without gathering the whole of it first. A
 * read steps the walker, which reports back through line(), and the new bytes gather in a buffer
 * that is drained before the next step. Once the walker has no more steps, reads go to its
 * reader's tail.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "layout/page_plans.h"
#include "layout/report_plan.h"
#include "layout/report_walk.h"
#include "layout/table_plan.h"
#include "streams/byte_stream.h"

namespace narrowtab {

// A report as one round of a plan makes it, read as it is made.
class PlannedSource : public ByteSource, public LineConsumer {
 public:
  PlannedSource(ByteSource& inner, Encoding encoding, const PagePlans& tables)
      : inner_(inner), encoding_(encoding), tables_(tables) {}

  void rewind() override {
    walker_ = std::make_unique<ReportWalker>(inner_, encoding_, tables_, *this);
    buf_.clear();
    pos_ = 0;
    inTail_ = false;
  }

  size_t read(uint8_t* out, size_t cap) override {
    // The first read starts the walk itself, so a caller need not rewind beforehand.
    if (!walker_) rewind();
    while (pos_ == buf_.size()) {
      buf_.clear();
      pos_ = 0;
      if (inTail_) return walker_->reader().readTail(out, cap);
      // Bytes buffered by this last step are still handed out first, as the tail is read only once
      // the buffer is empty.
      if (!walker_->step()) inTail_ = true;
    }
    size_t n = std::min(cap, buf_.size() - pos_);
    std::copy(buf_.begin() + static_cast<std::ptrdiff_t>(pos_), buf_.begin() + static_cast<std::ptrdiff_t>(pos_ + n),
              out);
    pos_ += n;
    return n;
  }

 private:
  void line(LineRole, size_t, const LineView& before, const DecodedLine&, const uint8_t* after, size_t afterSize,
            uint64_t) override {
    buf_.insert(buf_.end(), after, after + afterSize);
    buf_.insert(buf_.end(), before.end, before.end + before.endSize);
  }
  void end(LineReader&) override {}

  // Held by reference, as are the tables, so both must outlive this object.
  ByteSource& inner_;
  Encoding encoding_;
  const PagePlans& tables_;
  std::unique_ptr<ReportWalker> walker_;
  std::vector<uint8_t> buf_;
  size_t pos_ = 0;
  bool inTail_ = false;
};

// The report as the rounds before the last make it, one source over another.
ByteSource& stackRounds(ByteSource& report, const ReportPlan& plan, size_t rounds,
                        std::vector<std::unique_ptr<PlannedSource>>& stack);

}  // namespace narrowtab
