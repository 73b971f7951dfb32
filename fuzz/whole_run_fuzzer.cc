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
#include "platform/memory_file_system.h"

namespace narrowtab {
namespace {

constexpr char kInput[] = "in.txt";

// Stops the fuzzer with the input that broke a promise.
void require(bool ok) {
  if (!ok) __builtin_trap();
}

// The lines a read yields from `bytes`, each as stored before its zero: up
// to CR or CR LF, LF ordinary, Ctrl-Z ending the text, at most MaxLineLen
// bytes, and cut at its first zero byte.
std::vector<std::string_view> linesOf(std::string_view bytes) {
  const size_t ctrlZ = bytes.find('\x1A');
  if (ctrlZ != std::string_view::npos) bytes = bytes.substr(0, ctrlZ);
  std::vector<std::string_view> lines;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\r', pos);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(pos, end - pos).substr(0, MaxLineLen);
    line = line.substr(0, line.find('\0'));
    lines.push_back(line);
    pos = end + 1;
    if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
  }
  return lines;
}

// The result's lines; each must end in CR LF and hold no CR, zero or Ctrl-Z.
std::vector<std::string_view> resultLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  size_t pos = 0;
  while (pos < bytes.size()) {
    const size_t cr = bytes.find('\r', pos);
    require(cr != std::string_view::npos && cr + 1 < bytes.size() && bytes[cr + 1] == '\n');
    const std::string_view line = bytes.substr(pos, cr - pos);
    require(line.find('\0') == std::string_view::npos && line.find('\x1A') == std::string_view::npos);
    lines.push_back(line);
    pos = cr + 2;
  }
  return lines;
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

// `out` is `in` less some of its bytes.
bool isSubsequence(std::string_view in, std::string_view out) {
  size_t j = 0;
  for (size_t i = 0; i < in.size() && j < out.size(); ++i) {
    if (in[i] == out[j]) ++j;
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
  fs.put(kInput, input);
  FreshRunState run(fs);
  RunOutcome outcome;
  try {
    outcome = runNarrowtab(*run, kInput);
  } catch (const RunError&) {
    __builtin_trap();  // the memory file system never fails unasked
  }
  require(!fs.exists(kWorkFileName));
  require(fs.names().size() == 1);
  const std::string result = *fs.get(kInput);

  if (outcome == RunOutcome::NoTable) {
    require(result == input);
    return;
  }
  require(outcome == RunOutcome::Rewritten);
  // The analysis passes left the table's geometry in the run state; the
  // output pass only reads it.
  const TableGeometry& g = run->geometry;

  const std::vector<std::string_view> in = linesOf(input);
  const std::vector<std::string_view> out = resultLines(result);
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
    require(out[i].size() <= in[i].size() && isSubsequence(in[i], out[i]));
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
