// A whole run in memory on arbitrary bytes, with the run's promises checked
// on every input. Sanitizers catch reads outside the buffers; libFuzzer's
// timeout catches a run that does not end.

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "app/run.h"
#include "app/run_state.h"
#include "io/line_buffer.h"
#include "io/run_error.h"
#include "testing/line_split.h"
#include "testing/memory_file_system.h"

namespace narrowtab {
namespace {

constexpr char Input[] = "in.txt";

// Stops the fuzzer with the input that broke a promise.
void require(bool ok) {
  if (!ok) __builtin_trap();
}

// `out` is `in` less some of its spaces.
bool losesOnlySpaces(std::string_view in, std::string_view out) {
  size_t j = 0;
  for (const char c : in) {
    if (j < out.size() && out[j] == c) {
      ++j;
    } else if (c != ' ') {
      return false;
    }
  }
  return j == out.size();
}

// A fresh, all-zero RunState in storage kept from one input to the next:
// allocating one per input would cost more than most runs.
class FreshRunState {
 public:
  explicit FreshRunState(FileSystem& fs) : run_(new (storage()) RunState(fs)) {}
  FreshRunState(const FreshRunState&) = delete;
  FreshRunState& operator=(const FreshRunState&) = delete;
  ~FreshRunState() { run_->~RunState(); }
  RunState* operator->() const { return run_; }
  RunState& operator*() const { return *run_; }

 private:
  static void* storage() {
    alignas(RunState) static unsigned char bytes[sizeof(RunState)];
    return bytes;
  }
  RunState* run_;
};

void checkRun(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  MemoryFileSystem fs;
  fs.put(Input, input);
  FreshRunState run(fs);
  RunResult outcome;
  try {
    outcome = runNarrowtab(*run, Input);
  } catch (const RunError&) {
    __builtin_trap();  // the memory file system never fails unasked
  }
  require(!fs.exists(WorkFileName));
  require(fs.names().size() == 1);
  const std::string result = *fs.get(Input);

  if (outcome.outcome == RunOutcome::NoTable) {
    require(result == input);
    return;
  }
  // A line that would be cut stops the run with the report as it was, and
  // names the first such line.
  const std::optional<testing::LineCut> cut = testing::firstCutLine(input);
  if (outcome.outcome == RunOutcome::LineTooLong || outcome.outcome == RunOutcome::ZeroByte) {
    require(result == input);
    require(cut.has_value() && cut->lineNo == outcome.lineNo);
    require(cut->tooLong == (outcome.outcome == RunOutcome::LineTooLong));
    return;
  }
  require(outcome.outcome == RunOutcome::Rewritten);
  require(!cut.has_value());
  // The analysis passes left the table's geometry in the run state; the
  // output pass only reads it.
  const TableGeometry& g = run->geometry;

  const std::vector<std::string_view> in = testing::linesAsRead(input);
  const auto written = testing::linesWritten(result);
  require(written.has_value());
  const std::vector<std::string_view>& out = *written;
  require(in.size() == out.size());

  // Table lines are numbered from 1; the region may run past the last line.
  const uint64_t first = g.leadLines + 1;
  const uint64_t last = g.leadLines + g.tableLines;
  bool haveLoss = false;
  size_t loss = 0;
  for (size_t i = 0; i < in.size(); ++i) {
    const uint64_t lineNo = i + 1;
    if (lineNo < first || lineNo > last) {
      require(losesOnlySpaces(in[i], out[i]));
      continue;
    }
    // A table line only loses bytes, and one that reaches rightCol keeps all
    // that follows it.
    require(out[i].size() <= in[i].size() && testing::isSubsequence(out[i], in[i]));
    if (in[i].size() <= g.rightCol) continue;
    const size_t lost = in[i].size() - out[i].size();
    require(!haveLoss || lost == loss);
    haveLoss = true;
    loss = lost;
    const size_t tail = in[i].size() - g.rightCol - 1;
    require(out[i].size() >= tail);
    require(out[i].substr(out[i].size() - tail) == in[i].substr(g.rightCol + 1));
  }
}

}  // namespace
}  // namespace narrowtab

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  narrowtab::checkRun(data, size);
  return 0;
}
