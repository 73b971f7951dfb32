// libFuzzer target: the engine of the modern invocation on arbitrary bytes in
// memory, read back in odd-sized pieces. Every result must hold the
// properties the checker knows (nothing lost, nothing sheared, narrowed,
// readable, titles follow their table), and a second run must change
// nothing. Any broken promise aborts.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "layout/narrow_report.h"
#include "layout/property_checker.h"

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

std::string run(const std::string& report, narrowtab::Encoding encoding, size_t piece, narrowtab::ReportPlan& plan) {
  Source source(report, piece);
  narrowtab::NarrowOptions options;
  options.encoding = encoding;
  plan = narrowtab::planReport(source, options);
  Sink sink;
  narrowtab::writeReport(source, plan, sink);
  if (!narrowtab::changesReport(plan) && sink.text != report) {
    std::fprintf(stderr, "a plan that changes nothing changed the report\n");
    std::abort();
  }
  return sink.text;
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
  narrowtab::ReportPlan second;
  std::string twice = run(once, plan.encoding, piece, second);
  if (narrowtab::changesReport(second) || twice != once) {
    std::fprintf(stderr, "a second run changed the result\n");
    std::abort();
  }
  return 0;
}
