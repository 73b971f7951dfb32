// Files that are no reports: prose in many encodings, listings drawn with
// box characters, program text, diffs, binary files. Every mode of the
// modern invocation leaves each byte for byte as it is, says `no table` and
// leaves nothing behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/report_text.h"
#include "testing/run_process.h"
#include "text/encoding.h"

namespace narrowtab {
namespace {

namespace fs = std::filesystem;
using testing::listDir;
using testing::readFile;
using testing::runProcess;
using testing::TempDir;
using testing::writeFile;

// Each sample is read once, then copied into a fresh temporary directory for every mode built from
// its bytes, and the real executable runs there on the copy. Exit code, message, bytes,
// modification time and directory listing are then compared with the state before the run.
const fs::path NotReports = fs::path(NARROWTAB_SOURCE_DIR) / "layout" / "testdata" / "not_reports";

// Steps from one decoded sequence to the next; a length of 0 from decodeUtf8 ends the walk as
// invalid. An empty string passes.
bool validUtf8(const std::string& s) {
  const auto* p = reinterpret_cast<const uint8_t*>(s.data());
  for (size_t i = 0; i < s.size();) {
    char32_t cp;
    const size_t len = decodeUtf8(p + i, s.size() - i, cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::vector<std::vector<std::string>> modesFor(const std::string& bytes) {
  std::vector<std::vector<std::string>> modes = {
      {"-v"},
      {"-n", "-v"},
      {"-v", "-o", "-"},
      {"-v", "-o", "out.txt"},
      {"-v", "-w", "40"},
      {"-v", "-w", "40", "-o", "-"},
      {"-v", "-e", "cp866"},
  };
  // Forcing utf-8 is tried just on bytes that decode as such, so the number of modes depends on
  // the sample: nine, or eight without it.
  if (validUtf8(bytes)) modes.push_back({"-v", "-e", "utf-8"});
  return modes;
}

std::string joined(const std::vector<std::string>& args) {
  std::string s;
  for (const std::string& a : args) s += a + " ";
  return s;
}

TEST(NotReports, EveryModeLeavesThemAsTheyAre) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& e : fs::directory_iterator(NotReports)) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  // An empty directory would otherwise let the loops pass without testing anything.
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    const std::string bytes = readFile(file);
    const std::string name = file.filename().string();
    // A copy, since the sample's name is appended below.
    for (std::vector<std::string> args : modesFor(bytes)) {
      SCOPED_TRACE(name + ": " + joined(args));
      TempDir dir;
      writeFile(dir.path() / name, bytes);
      // Taken after the setup write, so a later change can come just from the run.
      const auto before = fs::last_write_time(dir.path() / name);
      args.push_back(name);
      testing::ProcessResult r = runProcess(NARROWTAB_EXE, args, dir.path());
      EXPECT_EQ(r.exitCode, 0) << r.err;
      EXPECT_NE(r.err.find(": no table"), std::string::npos) << r.err;
      EXPECT_EQ(readFile(dir.path() / name), bytes);
      // In place, a file without a table is not even written.
      EXPECT_EQ(fs::last_write_time(dir.path() / name), before);
      std::vector<std::string> left = listDir(dir.path());
      const bool toOut = std::find(args.begin(), args.end(), "out.txt") != args.end();
      const bool toStdout = std::find(args.begin(), args.end(), "-") != args.end();
      if (toOut) {
        EXPECT_EQ(readFile(dir.path() / "out.txt"), bytes);
        std::vector<std::string> want = {name, "out.txt"};
        // The vectors compare in order, and a sample's name may sort before or after out.txt.
        std::sort(want.begin(), want.end());
        EXPECT_EQ(left, want);
      } else {
        // Covers "-o -" too: no file called "-" may appear.
        EXPECT_EQ(left, std::vector<std::string>{name});
      }
      if (toStdout) {
        EXPECT_EQ(r.out, bytes);
      }
    }
  }
}

}  // namespace
}  // namespace narrowtab
