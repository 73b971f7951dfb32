#pragma once

// Runs the real executable in a directory of its own, for whole-run tests.

#include <filesystem>
#include <string>
#include <vector>

namespace narrowtab::testing {

struct ProcessResult {
  int exitCode = -1;  // -1 when the process did not exit by itself
  int signal = 0;     // the signal that ended it, if one did
  std::string out;    // standard output
  std::string err;    // standard error
};

// Runs `exe` with `args` in `dir`, standard input empty. On POSIX the
// environment is `env` alone, the C locale unless it says otherwise. On
// Windows the command line is `exe` in quotes, then each argument after a
// blank exactly as it stands, and the environment is the test's own.
ProcessResult runProcess(const std::string& exe, const std::vector<std::string>& args, const std::filesystem::path& dir,
                         const std::vector<std::string>& env = {"LC_ALL=C"});

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& p);
void writeFile(const std::filesystem::path& p, const std::string& bytes);

#ifdef _WIN32
// True when a file marked read-only still opens for writing, as it does under
// Wine run by root, which maps the mark onto permissions that root ignores.
bool writableDespiteReadOnly(const std::filesystem::path& p);
#endif

}  // namespace narrowtab::testing
