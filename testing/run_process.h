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
// environment is `env` alone, the C locale unless it says otherwise, and the
// process runs as user `uid` when it is not -1 (the caller must be root
// then). On Windows the command line is `exe` in quotes, then each argument
// after a blank exactly as it stands, the environment is the test's own and
// `uid` is ignored.
ProcessResult runProcess(const std::string& exe, const std::vector<std::string>& args, const std::filesystem::path& dir,
                         const std::vector<std::string>& env = {"LC_ALL=C"}, int uid = -1);

#ifndef _WIN32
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
#endif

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

#ifdef _WIN32
// True when a file marked read-only still opens for writing, as it does under
// Wine run by root, which maps the mark onto permissions that root ignores.
bool writableDespiteReadOnly(const std::filesystem::path& p);
#endif

}  // namespace narrowtab::testing
