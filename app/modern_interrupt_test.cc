// A modern run of three reports stopped with a signal in each phase of the
// second, a large one: the first stays complete, the third untouched, and
// the second is left untouched, or, once its copy back has begun, complete:
// the run ends with exit code 130 and leaves no work file.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "testing/report_text.h"
#include "testing/run_process.h"

namespace narrowtab {
namespace {

namespace fs = std::filesystem;
using testing::listDir;
using testing::readFile;
using testing::TempDir;

enum class Phase { Reading, WritingResult, CopyingBack };

struct Case {
  const char* name;
  int sig;
  Phase phase;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::uintmax_t sizeOf(const fs::path& p) {
  std::error_code ec;
  const auto n = fs::file_size(p, ec);
  return ec ? 0 : n;
}

// The first bytes of a file.
std::string startOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::string bytes(4096, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

// The work file of the large report, if there is one.
std::optional<fs::path> workFileIn(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().starts_with("big.txt.narrowtab-")) return entry.path();
  }
  return std::nullopt;
}

// Whether process `pid` holds a flock on the file: /proc/locks lists a
// holder as "N: FLOCK ADVISORY WRITE PID MAJ:MIN:INODE START END".
bool holdsLockOn(int pid, const fs::path& file) {
  struct stat st;
  if (stat(file.c_str(), &st) != 0) return false;
  std::string inode = ":";
  inode += std::to_string(st.st_ino);
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.size() > 5 && w[1] == "FLOCK" && w[4] == std::to_string(pid) && w[5].ends_with(inode)) {
      return true;
    }
  }
  return false;
}

class ModernInterrupt : public ::testing::TestWithParam<Case> {};

TEST_P(ModernInterrupt, LeavesEveryReportWhole) {
  const Case& c = GetParam();
  TempDir dir;
  if (fs::space(dir.path()).available < (std::uintmax_t{1} << 30)) GTEST_SKIP() << "less than 1 GiB free";
  const std::string small = testing::accountsReport(50);
  testing::writeFile(dir.path() / "first.txt", small);
  testing::writeFile(dir.path() / "third.txt", small);
  {
    std::ofstream out(dir.path() / "big.txt", std::ios::binary);
    testing::writeAccountsReport(out, 4000000);
  }
  const auto full = fs::file_size(dir.path() / "big.txt");
  // The copy back writes over the report from its first byte.
  const std::string bigStart = startOf(dir.path() / "big.txt");
  TempDir other;
  testing::writeFile(other.path() / "first.txt", small);
  ASSERT_EQ(testing::runProcess(NARROWTAB_EXE, {"-e", "cp866", "first.txt"}, other.path()).exitCode, 0);
  const std::string smallResult = readFile(other.path() / "first.txt");
  ASSERT_NE(smallResult, small);

  // Reading: the run holds the second report's lock, which it takes before
  // its first read, and has made no work file of it yet (its first reading
  // takes a few tenths of a second). Each phase is told by what the run has
  // reached, never by a time.
  int pid = 0;
  auto reached = [&] {
    if (readFile(dir.path() / "first.txt") != smallResult) return false;
    const auto work = workFileIn(dir.path());
    switch (c.phase) {
      case Phase::Reading:
        return !work.has_value() && holdsLockOn(pid, dir.path() / "big.txt");
      case Phase::WritingResult:
        return work.has_value() && sizeOf(*work) >= (8u << 20);
      case Phase::CopyingBack:
        return work.has_value() && startOf(dir.path() / "big.txt") != bigStart;
    }
    return false;
  };
  testing::ChildProcess child(NARROWTAB_EXE, {"-e", "cp866", "first.txt", "big.txt", "third.txt"}, dir.path());
  pid = child.pid();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(50);
  while (!reached() && !child.ended() && std::chrono::steady_clock::now() < deadline) usleep(200);
  ASSERT_FALSE(child.ended()) << "the run ended before the moment came";
  ASSERT_EQ(kill(child.pid(), c.sig), 0);
  const auto r = child.wait();
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exitCode, 130);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(readFile(dir.path() / "first.txt"), smallResult);
  EXPECT_EQ(readFile(dir.path() / "third.txt"), small);
  const auto work = workFileIn(dir.path());
  if (c.phase == Phase::CopyingBack) {
    // The copy back is finished first: the report holds the complete
    // result, its work file is gone, and the third report is not begun.
    EXPECT_FALSE(work.has_value());
    EXPECT_EQ(r.err, "narrowtab: big.txt: interrupted once the report was done\n");
    {
      std::ofstream out(other.path() / "big.txt", std::ios::binary);
      testing::writeAccountsReport(out, 4000000);
    }
    ASSERT_EQ(testing::runProcess(NARROWTAB_EXE, {"-e", "cp866", "big.txt"}, other.path()).exitCode, 0);
    EXPECT_TRUE(readFile(dir.path() / "big.txt") == readFile(other.path() / "big.txt"));
  } else {
    EXPECT_FALSE(work.has_value());
    EXPECT_EQ(r.err, "narrowtab: big.txt: interrupted; the report is unchanged\n");
    EXPECT_EQ(sizeOf(dir.path() / "big.txt"), full);
  }
  EXPECT_EQ(listDir(dir.path()).size(), work ? 4u : 3u);
}

const Case Cases[] = {
    {"SigtermWhileReading", SIGTERM, Phase::Reading},
    {"CtrlCWhileTheResultIsWritten", SIGINT, Phase::WritingResult},
    {"SighupWhileCopyingBack", SIGHUP, Phase::CopyingBack},
    {"CtrlBackslashWhileTheResultIsWritten", SIGQUIT, Phase::WritingResult},
    {"SigquitWhileCopyingBack", SIGQUIT, Phase::CopyingBack},
};

INSTANTIATE_TEST_SUITE_P(Phases, ModernInterrupt, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A reader of standard output that goes away (| head) stops the run as a
// signal does: standard input's temporary copy is erased, exit code 130.
TEST(ModernInterrupt, APipeClosedEarlyLeavesNothingBehind) {
  TempDir dir;
  TempDir tmp;
  {
    std::ofstream out(dir.path() / "big.txt", std::ios::binary);
    testing::writeAccountsReport(out, 400000);
  }
  const std::string script = "\"$0\" -e cp866 -o - - < big.txt | head -c 100 >/dev/null; echo \"${PIPESTATUS:-$?}\"";
  const auto r = testing::runProcess("/bin/bash", {"-c", "set -o pipefail; " + script + "", NARROWTAB_EXE}, dir.path(),
                                     {"LC_ALL=C", "TMPDIR=" + tmp.path().string()});
  EXPECT_EQ(r.out, "130\n") << r.err;
  EXPECT_EQ(listDir(tmp.path()), std::vector<std::string>{});
  EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"big.txt"});
}

}  // namespace
}  // namespace narrowtab
