/*
 * Starts a program with fork and execve, its output going into two pipes, and collects what it
 * writes and how it ended. The constructor leaves the parent holding the read ends; wait() empties
 * and closes them, then reaps the process. The reaped flag and the stored status are shared by
 * ended(), wait() and the destructor, so that the process is waited for once.
 */
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "testing/run_process.h"

namespace narrowtab::testing {

ProcessResult runProcess(const std::string& exe, const std::vector<std::string>& args, const std::filesystem::path& dir,
                         const std::vector<std::string>& env, int uid) {
  return ChildProcess(exe, args, dir, env, uid).wait();
}

ChildProcess::ChildProcess(const std::string& exe, const std::vector<std::string>& args,
                           const std::filesystem::path& dir, const std::vector<std::string>& env, int uid) {
  int outPipe[2];
  int errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) throw std::runtime_error("pipe");
  // execve takes pointers to mutable strings, hence the copies. They must outlive the call and
  // must not be resized once their addresses are taken.
  std::vector<std::string> argStore = args;
  std::string exeStore = exe;
  std::vector<char*> argv{exeStore.data()};
  for (std::string& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStore = env;
  std::vector<char*> envp;
  for (std::string& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, 0);
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    close(outPipe[0]);
    close(errPipe[0]);
    if (chdir(dir.c_str()) != 0) _exit(126);
    // The groups go first: after setuid the process no longer has the right to change them.
    if (uid != -1 &&
        (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(uid)) != 0 || setuid(static_cast<uid_t>(uid)) != 0)) {
      _exit(125);
    }
    execve(exe.c_str(), argv.data(), envp.data());
    // Reached only when execve fails. _exit leaves out the exit handlers and stream buffers
    // inherited from the parent.
    _exit(127);
  }
  // While the parent holds a write end, reading the pipe never comes to its end and wait() would
  // hang.
  close(outPipe[1]);
  close(errPipe[1]);
  out_ = outPipe[0];
  err_ = errPipe[0];
}

ChildProcess::~ChildProcess() {
  if (out_ >= 0) close(out_);
  if (err_ >= 0) close(err_);
  if (!reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
}

bool ChildProcess::ended() {
  // waitpid returns 0 while the process still runs. Once it reaps the process, status_ keeps the
  // result for wait().
  if (!reaped_ && waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
  return reaped_;
}

ProcessResult ChildProcess::wait() {
  ProcessResult result;
  pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  while (open > 0) {
    // Both pipes are watched together, because a process blocked on one full pipe would never
    // finish the other.
    if (poll(fds, 2, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buf[4096];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        // poll passes over a negative descriptor.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  // The loop has closed both, so the destructor must not close them again.
  out_ = -1;
  err_ = -1;
  if (!reaped_) {
    while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
  }
  if (WIFEXITED(status_)) result.exitCode = WEXITSTATUS(status_);
  if (WIFSIGNALED(status_)) result.signal = WTERMSIG(status_);
  return result;
}

TempDir::TempDir() {
  // mkdtemp replaces the six X's in place with a unique ending.
  std::string tmpl = (std::filesystem::temp_directory_path() / "narrowtab-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = tmpl;
}

}  // namespace narrowtab::testing
