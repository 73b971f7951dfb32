#include "layout/report_diff.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "text/encoding.h"
#include "text/line_reader.h"

namespace narrowtab {
namespace {

constexpr uint64_t Context = 3;
constexpr uint8_t Lf = 0x0A;
constexpr char Red[] = "\x1b[31m";
constexpr char Green[] = "\x1b[32m";
constexpr char Cyan[] = "\x1b[36m";
constexpr char Bold[] = "\x1b[1m";
constexpr char Reset[] = "\x1b[m";

// The changed lines from first to last, both counted from 1.
struct Hunk {
  uint64_t first = 0;
  uint64_t last = 0;
};

// Compares bodies alone, not line ends. The size test first keeps memcmp within both bodies, and
// an empty body never reaches it, as its pointer may be null.
bool same(const LineView& a, const LineView& b) {
  return a.bodySize == b.bodySize && (a.bodySize == 0 || std::memcmp(a.body, b.body, a.bodySize) == 0);
}

class DiffWriter {
 public:
  DiffWriter(Encoding encoding, bool color, ByteSink& out) : encoding_(encoding), color_(color), out_(out) {}

  void text(const char* s) { put(reinterpret_cast<const uint8_t*>(s), std::strlen(s)); }
  void text(const std::string& s) { put(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }

  void colored(const char* color, const std::string& s) {
    if (color_) text(color);
    text(s);
    if (color_) text(Reset);
    text("\n");
  }

  // A line after its mark, in UTF-8, with its line end.
  void line(char mark, const LineView& v) {
    const char* color = mark == '-' ? Red : mark == '+' ? Green : nullptr;
    if (color_ && color) text(color);
    buf_.push_back(static_cast<uint8_t>(mark));
    if (encoding_ == Encoding::Utf8) {
      buf_.insert(buf_.end(), v.body, v.body + v.bodySize);
    } else {
      for (size_t i = 0; i < v.bodySize; ++i) {
        uint8_t u[4];
        const size_t n = encodeUtf8(singleByteToUnicode(encoding_, v.body[i]), u);
        buf_.insert(buf_.end(), u, u + n);
      }
    }
    // The colour is reset before the line end, so a CR LF stays together after the escape.
    if (color_ && color) text(Reset);
    buf_.insert(buf_.end(), v.end, v.end + v.endSize);
    if (v.endSize == 0) {
      text("\n\\ No newline at end of file\n");
    } else if (v.end[v.endSize - 1] != Lf) {
      text("\n");
    }
    // Checked after whole lines only; whatever is left waits for the caller's last flush().
    if (buf_.size() >= Flush) flush();
  }

  void flush() {
    if (!buf_.empty()) out_.write(buf_.data(), buf_.size());
    buf_.clear();
  }

 private:
  static constexpr size_t Flush = 1 << 16;

  void put(const uint8_t* p, size_t n) { buf_.insert(buf_.end(), p, p + n); }

  Encoding encoding_;
  bool color_;
  ByteSink& out_;
  std::vector<uint8_t> buf_;
};

}  // namespace

void writeDiff(ByteSource& report, ByteSource& again, const ReportPlan& plan, const DiffLabels& labels, ByteSink& out) {
  if (!changesReport(plan)) return;
  ResultSource result(report, plan);
  // First reading: where the changed lines are, close ones in one hunk.
  std::vector<Hunk> hunks;
  uint64_t lines = 0;
  {
    LineReader before(again);
    LineReader after(result);
    LineView a, b;
    while (before.next(a) && after.next(b)) {
      ++lines;
      if (same(a, b)) continue;
      if (!hunks.empty() && a.number - hunks.back().last <= 2 * Context) {
        hunks.back().last = a.number;
      } else {
        hunks.push_back({a.number, a.number});
      }
    }
  }
  if (hunks.empty()) return;
  // Second reading: the hunks with their context.
  DiffWriter w(plan.encoding, labels.color, out);
  w.colored(Bold, "--- " + labels.name);
  w.colored(Bold, "+++ " + labels.name);
  LineReader before(again);
  LineReader after(result);
  LineView a, b;
  size_t h = 0;
  uint64_t from = std::max<uint64_t>(1, hunks[0].first - std::min(hunks[0].first - 1, Context));
  uint64_t to = std::min(lines, hunks[0].last + Context);
  while (h < hunks.size() && before.next(a) && after.next(b)) {
    if (a.number < from) continue;
    if (a.number == from) {
      const std::string range = std::to_string(from) + "," + std::to_string(to - from + 1);
      w.colored(Cyan, "@@ -" + range + " +" + range + " @@");
    }
    if (same(a, b)) {
      w.line(' ', a);
    } else {
      w.line('-', a);
      w.line('+', b);
    }
    // Past the last hunk h equals the size, which ends the loop without reading the remaining
    // lines.
    if (a.number == to && ++h < hunks.size()) {
      from = hunks[h].first - std::min(hunks[h].first - 1, Context);
      to = std::min(lines, hunks[h].last + Context);
    }
  }
  w.flush();
}

}  // namespace narrowtab
