// libFuzzer target: the engine of the modern invocation on arbitrary bytes in
// memory, read back in odd-sized pieces. Every result must hold the
// properties the checker knows (nothing lost, nothing sheared, narrowed,
// readable, titles follow their table), and a second run must change
// nothing, and a draft that checks out as it is written must give the same
// result; the same again with a width picked from the input around the
// widths of one of its tables, and with a padding. Any broken promise aborts.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "layout/narrow_report.h"
#include "layout/property_checker.h"
#include "layout/tab_expansion.h"
#include "testing/check_report.h"

namespace {

using narrowtab::ByteSink;
using narrowtab::ByteSource;

class Source : public ByteSource {
 public:
  Source(const std::string& bytes, size_t piece) : bytes_(bytes), piece_(piece) {}
  void rewind() override { pos_ = 0; }
  size_t read(uint8_t* buf, size_t cap) override {
    size_t n = std::min({cap, piece_, bytes_.size() - pos_});
    std::memcpy(buf, bytes_.data() + pos_, n);
    pos_ += n;
    return n;
  }

 private:
  const std::string& bytes_;
  size_t piece_;
  size_t pos_ = 0;
};

class Sink : public ByteSink {
 public:
  void write(const uint8_t* bytes, size_t n) override { text.append(reinterpret_cast<const char*>(bytes), n); }
  std::string text;
};

[[noreturn]] void broken(const char* what, const narrowtab::Violation& v) {
  std::fprintf(stderr, "%s: property %d at line %llu: %s\n", what, v.property, static_cast<unsigned long long>(v.line),
               v.what);
  std::abort();
}

std::string run(const std::string& report, narrowtab::Encoding encoding, size_t piece, narrowtab::ReportPlan& plan,
                uint32_t width = 0, uint32_t tabSize = 0, bool transcode = true, uint8_t padding = 0) {
  Source source(report, piece);
  narrowtab::NarrowOptions options;
  options.encoding = encoding;
  options.width = width;
  options.tabSize = tabSize;
  options.transcode = transcode;
  options.padding = padding;
  plan = narrowtab::planReport(source, options);
  Sink sink;
  narrowtab::writeReport(source, plan, sink);
  if (!narrowtab::changesReport(plan) && sink.text != report) {
    std::fprintf(stderr, "a plan that changes nothing changed the report\n");
    std::abort();
  }
  return sink.text;
}

// A draft (with a width, or not) that checks out as it is written gives
// the result and plan that planning gives.
void expectDraftAgrees(const std::string& report, narrowtab::Encoding encoding, size_t piece, uint32_t width,
                       const std::string& result, const narrowtab::ReportPlan& plan) {
  Source source(report, piece);
  narrowtab::DraftPlan draft = narrowtab::draftPlan(source, encoding, width);
  Sink drafted;
  if (!narrowtab::writeDraft(source, draft, drafted)) return;
  bool same = drafted.text == result && draft.plan.tables.size() == plan.tables.size() &&
              draft.plan.rounds.size() == plan.rounds.size();
  for (size_t i = 0; same && i < plan.tables.size(); ++i) {
    same = draft.plan.tables[i].widthAfter == plan.tables[i].widthAfter &&
           draft.plan.tables[i].widthBefore == plan.tables[i].widthBefore;
  }
  if (!same) {
    std::fprintf(stderr, "a draft that checked out differs from the plan (width %u)\n", width);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte chooses the encoding asked for and the size of the reads.
  uint8_t control = data[0];
  narrowtab::Encoding encoding = control % 3 == 0   ? narrowtab::Encoding::Auto
                                 : control % 3 == 1 ? narrowtab::Encoding::Cp866
                                                    : narrowtab::Encoding::Utf8;
  size_t piece = 1 + (control >> 2) * 97;
  std::string report(reinterpret_cast<const char*>(data + 1), size - 1);

  narrowtab::ReportPlan plan;
  std::string once = run(report, encoding, piece, plan);
  if (narrowtab::Violation v = narrowtab::checkReport(report, once, plan.encoding)) broken("first run", v);
  expectDraftAgrees(report, encoding, piece, 0, once, plan);
  // A UTF-8 report narrowed through a single-byte encoding gives what
  // narrowing it as UTF-8 gives.
  if (plan.through != narrowtab::Encoding::Auto) {
    narrowtab::ReportPlan asUtf8;
    if (run(report, encoding, piece, asUtf8, 0, 0, false) != once) {
      std::fprintf(stderr, "narrowed through a single-byte encoding, the result differs\n");
      std::abort();
    }
  }
  narrowtab::ReportPlan second;
  std::string twice = run(once, plan.encoding, piece, second);
  if (narrowtab::changesReport(second) || twice != once) {
    std::fprintf(stderr, "a second run changed the result\n");
    std::abort();
  }
  // Tabs expanded: the result is that of the report with the tables' tabs
  // expanded that the plan names, and a second run changes nothing.
  if (report.find('\t') != std::string::npos) {
    const uint32_t tabSize = 1 + (control >> 5);
    narrowtab::ReportPlan expandedPlan;
    std::string result = run(report, encoding, piece, expandedPlan, 0, tabSize);
    Source source(report, piece);
    narrowtab::TabExpandedSource expanded(source, expandedPlan.encoding, tabSize, &expandedPlan.expandedTables);
    Sink input;
    expanded.rewind();
    uint8_t buf[4096];
    while (size_t n = expanded.read(buf, sizeof buf)) input.write(buf, n);
    if (expandedPlan.expandedTables.empty() && input.text != report) {
      std::fprintf(stderr, "tabs expanded in no table changed the report\n");
      std::abort();
    }
    if (narrowtab::Violation v = narrowtab::checkReport(input.text, result, expandedPlan.encoding)) {
      broken("tabs expanded", v);
    }
    narrowtab::ReportPlan again;
    if (run(result, expandedPlan.encoding, piece, again, 0, tabSize) != result || narrowtab::changesReport(again)) {
      std::fprintf(stderr, "a second run with tabs expanded changed the result\n");
      std::abort();
    }
  }
  if (plan.tables.empty()) return 0;

  // A padding of one or two blanks, picked by the input's last byte: every
  // property with the padding, and a second run with it changes nothing.
  const auto padding = static_cast<uint8_t>(1 + data[size - 1] % 2);
  narrowtab::ReportPlan padded;
  const std::string kept = run(report, encoding, piece, padded, 0, 0, true, padding);
  if (narrowtab::Violation v = narrowtab::checkReport(report, kept, padded.encoding, 0, padding)) {
    broken("with a padding", v);
  }
  narrowtab::ReportPlan paddedAgain;
  if (run(kept, padded.encoding, piece, paddedAgain, 0, 0, true, padding) != kept ||
      narrowtab::changesReport(paddedAgain)) {
    std::fprintf(stderr, "a second run with the padding changed the result\n");
    std::abort();
  }

  // A width from one past the table's width down to one below its narrowest,
  // the table chosen and the width picked by the input's last byte.
  uint8_t pick = data[size - 1];
  const narrowtab::TableSummary& t = plan.tables[pick % plan.tables.size()];
  uint32_t span = t.widthBefore - t.widthAfter + 3;
  uint32_t width = t.widthAfter + (pick / plan.tables.size()) % span;
  width = width > 1 ? width - 1 : 1;
  narrowtab::ReportPlan fitted;
  std::string within = run(report, encoding, piece, fitted, width);
  if (narrowtab::Violation v = narrowtab::checkReport(report, within, fitted.encoding, width)) {
    broken("with a width", v);
  }
  expectDraftAgrees(report, encoding, piece, width, within, fitted);
  for (size_t i = 0; i < fitted.tables.size() && i < plan.tables.size(); ++i) {
    uint32_t w = fitted.tables[i].widthAfter;
    if (w > width && w != plan.tables[i].widthAfter) {
      std::fprintf(stderr, "table %zu: %u columns with a width of %u, narrowest %u\n", i, w, width,
                   plan.tables[i].widthAfter);
      std::abort();
    }
  }
  narrowtab::ReportPlan fittedAgain;
  std::string withinTwice = run(within, fitted.encoding, piece, fittedAgain, width);
  if (narrowtab::changesReport(fittedAgain) || withinTwice != within) {
    std::fprintf(stderr, "a second run with the width changed the result\n");
    std::abort();
  }
  return 0;
}
