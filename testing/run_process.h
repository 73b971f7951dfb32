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

// Runs `exe` with `args` in `dir`, with the C locale unless `env` says
// otherwise, standard input empty.
ProcessResult runProcess(const std::string& exe, const std::vector<std::string>& args,
                         const std::filesystem::path& dir, const std::vector<std::string>& env = {"LC_ALL=C"});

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

}  // namespace narrowtab::testing
