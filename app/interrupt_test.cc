// Ctrl-C and Ctrl-\ during a run on a report of some hundreds of megabytes,
// made here and never kept: the run ends at once with exit code 255 and no
// message, and the report still holds the original or "report11.txt" holds
// the complete result.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "testing/report_text.h"
#include "testing/run_process.h"

namespace narrowtab {
namespace {

namespace fs = std::filesystem;
using testing::cp866;
using testing::listDir;
using testing::runProcess;
using testing::TempDir;

constexpr int BodyLines = 4000000;  // about 190 MB

void writeLargeReport(const fs::path& p) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  testing::writeAccountsReport(out, BodyLines);
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

// True when the file `part` holds the first bytes of the file `whole` (all of
// them when `exact`).
bool holdsStartOf(const fs::path& part, const fs::path& whole, bool exact) {
  if (!fs::exists(part)) return false;
  const auto partSize = fs::file_size(part);
  const auto wholeSize = fs::file_size(whole);
  if (partSize > wholeSize || (exact && partSize != wholeSize)) return false;
  std::ifstream a(part, std::ios::binary);
  std::ifstream b(whole, std::ios::binary);
  std::vector<char> x(1 << 20);
  std::vector<char> y(1 << 20);
  for (auto left = partSize; left > 0;) {
    const auto n = static_cast<std::streamsize>(std::min<decltype(left)>(left, x.size()));
    a.read(x.data(), n);
    b.read(y.data(), n);
    if (!a || !b || !std::equal(x.begin(), x.begin() + n, y.begin())) return false;
    left -= static_cast<decltype(left)>(n);
  }
  return true;
}

std::uintmax_t sizeOf(const fs::path& p) {
  std::error_code ec;
  const auto n = fs::file_size(p, ec);
  return ec ? 0 : n;
}

// One report and its complete result serve every case; each case runs on a
// fresh copy and sends its signal once the run has reached its step.
TEST(Interrupt, LeavesTheOriginalOrTheCompleteResult) {
  TempDir store;
  // The report, its result and a run's two files at a time.
  if (fs::space(store.path()).available < (std::uintmax_t{1} << 30)) GTEST_SKIP() << "less than 1 GiB free";
  const fs::path original = store.path() / "original.txt";
  const fs::path result = store.path() / "result.txt";
  writeLargeReport(original);
  fs::copy_file(original, result);
  const auto clean = runProcess(NARROWTAB_EXE, {result.filename().string()}, store.path());
  ASSERT_EQ(clean.exitCode, 0);
  const auto full = fs::file_size(original);
  ASSERT_LT(fs::file_size(result), full);

  enum class Step { WritingResult, CopyingBack };
  struct Case {
    const char* what;
    int sig;
    Step step;
  };
  const Case cases[] = {
      {"Ctrl-C while the result is written", SIGINT, Step::WritingResult},
      {"Ctrl-\\ while the result is written", SIGQUIT, Step::WritingResult},
      {"Ctrl-C while the result is copied back", SIGINT, Step::CopyingBack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path in = dir.path() / "in.txt";
    const fs::path work = dir.path() / "report11.txt";
    fs::copy_file(original, in);
    // The work file has grown well into the result, or the report has been
    // emptied for the copy back.
    auto reached = [&] {
      return c.step == Step::WritingResult ? sizeOf(work) >= (16u << 20) : fs::exists(work) && sizeOf(in) < full;
    };
    testing::ChildProcess child(NARROWTAB_EXE, {"in.txt"}, dir.path());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!reached() && !child.ended() && std::chrono::steady_clock::now() < deadline) usleep(200);
    ASSERT_FALSE(child.ended()) << "the run ended before the moment came";
    ASSERT_EQ(kill(child.pid(), c.sig), 0);
    const auto r = child.wait();
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(listDir(dir.path()), (std::vector<std::string>{"in.txt", "report11.txt"}));
    if (c.step == Step::WritingResult) {
      EXPECT_TRUE(holdsStartOf(in, original, true));
      EXPECT_TRUE(holdsStartOf(work, result, false));
    } else {
      EXPECT_TRUE(holdsStartOf(work, result, true));
      EXPECT_TRUE(holdsStartOf(in, result, false));
    }
  }
}

}  // namespace
}  // namespace narrowtab
