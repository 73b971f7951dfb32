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
// otherwise, standard input empty; as user `uid` when it is not -1 (the
// caller must be root then).
ProcessResult runProcess(const std::string& exe, const std::vector<std::string>& args, const std::filesystem::path& dir,
                         const std::vector<std::string>& env = {"LC_ALL=C"}, int uid = -1);

// The same, started in the background, so that a test can act on the
// process while it runs.
class ChildProcess {
 public:
  ChildProcess(const std::string& exe, const std::vector<std::string>& args, const std::filesystem::path& dir,
               const std::vector<std::string>& env = {"LC_ALL=C"}, int uid = -1);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // Kills and reaps a process not yet waited for.
  ~ChildProcess();
  int pid() const { return pid_; }
  // True once the process has ended; it is then reaped by wait().
  bool ended();
  // Collects the output and waits for the end.
  ProcessResult wait();

 private:
  int pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  bool reaped_ = false;
  int status_ = 0;
};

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
// The names in a directory, sorted.
std::vector<std::string> listDir(const std::filesystem::path& dir);
// True when every line of `text` ends in CR LF: every CR is followed by LF
// and the text is empty or ends with CR LF. An LF alone is a byte of a line.
bool endsEveryLineInCrLf(const std::string& text);

}  // namespace narrowtab::testing
