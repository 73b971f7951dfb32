/*
 * Runs a program through CreateProcessW with its output and error streams sent into pipes, and
 * returns both texts with the exit code. Each pipe is made so that the child inherits the write
 * end alone; the parent closes its own copies after the start and reads until the child's are
 * gone. A second thread reads the error stream meanwhile. The temporary directories and the check
 * for read-only files call Windows directly too.
 */
#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "testing/run_process.h"

namespace narrowtab::testing {

namespace {

std::wstring wide(const std::string& utf8) {
  // The first call only measures. The length is passed explicitly, so no terminating zero is
  // counted or stored.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

// Takes over the pipe and closes it. ReadFile fails once the last write end is closed and the data
// is used up, which ends the loop.
void drain(HANDLE pipe, std::string* sink) {
  char buf[4096];
  DWORD n = 0;
  while (ReadFile(pipe, buf, sizeof buf, &n, nullptr) && n > 0) sink->append(buf, n);
  CloseHandle(pipe);
}

struct Pipe {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
};

Pipe inheritedWriteEnd() {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  Pipe p;
  if (!CreatePipe(&p.read, &p.write, &sa, 0)) throw std::runtime_error("CreatePipe");
  // CreatePipe made both ends inheritable; the parent's read end is taken out again so that the
  // child doesn't get a copy.
  SetHandleInformation(p.read, HANDLE_FLAG_INHERIT, 0);
  return p;
}

}  // namespace

ProcessResult runProcess(const std::string& exe, const std::vector<std::string>& args, const std::filesystem::path& dir,
                         const std::vector<std::string>&, int) {
  std::wstring line = L"\"" + wide(exe) + L"\"";
  // Nothing is quoted or escaped here: an argument with a blank inside must bring its own quotes
  // to arrive as one.
  for (const std::string& a : args) line += L" " + wide(a);

  const Pipe out = inheritedWriteEnd();
  const Pipe err = inheritedWriteEnd();
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  const HANDLE nul =
      CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0, nullptr);

  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = nul;
  si.hStdOutput = out.write;
  si.hStdError = err.write;
  PROCESS_INFORMATION pi{};
  const std::wstring app = wide(exe);
  const std::wstring cwd = dir.wstring();
  // CreateProcessW may write into the command line, so it gets the mutable buffer. Handle
  // inheritance must be on for the three standard handles to reach the child.
  const BOOL started =
      CreateProcessW(app.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, cwd.c_str(), &si, &pi);
  // Left open, these copies would keep both drains waiting after the child has ended.
  CloseHandle(out.write);
  CloseHandle(err.write);
  if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
  if (!started) {
    CloseHandle(out.read);
    CloseHandle(err.read);
    throw std::runtime_error("CreateProcessW failed: " + std::to_string(GetLastError()));
  }

  ProcessResult result;
  // Reading one pipe after the other could deadlock, with the child blocked on the full one. The
  // join comes before result is used again.
  std::thread errReader(drain, err.read, &result.err);
  drain(out.read, &result.out);
  errReader.join();
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  if (GetExitCodeProcess(pi.hProcess, &code)) result.exitCode = static_cast<int>(code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return result;
}

TempDir::TempDir() {
  static std::atomic<unsigned> serial{0};
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    // The process id separates concurrent test programs, and the atomic serial separates
    // directories within one.
    const std::wstring name = L"narrowtab-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(serial++) + L"-" + std::to_wstring(GetTickCount64() % 100000);
    const std::filesystem::path p = base / name;
    if (CreateDirectoryW(p.c_str(), nullptr)) {
      path_ = p;
      return;
    }
    // Only a name already taken is worth another attempt; any other error would come back.
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("cannot make a temporary directory");
}

bool writableDespiteReadOnly(const std::filesystem::path& p) {
  // OPEN_EXISTING neither creates the file nor empties it, so the probe leaves its bytes alone.
  const HANDLE h = CreateFileW(p.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

}  // namespace narrowtab::testing
