/*
 * Writes messages to standard error and text to standard output, and ends the process on Ctrl-C or
 * Ctrl-Break. The constructor asks once whether standard error is a console, and both message
 * writers choose by that answer between raw bytes and UTF-16. They drop write failures, while
 * writeStandardOutput returns them.
 */
#include <windows.h>

#include <string>

#include "platform/console.h"
#include "platform/cp866.h"

namespace narrowtab {

namespace {

// WriteFile may take fewer bytes than asked, so the loop goes on after the last byte taken; a call
// that takes none counts as a failure, or the loop might never end.
bool writeAll(HANDLE h, const char* p, size_t n) {
  while (n > 0) {
    DWORD put = 0;
    if (!WriteFile(h, p, static_cast<DWORD>(n), &put, nullptr) || put == 0) return false;
    p += put;
    n -= put;
  }
  return true;
}

BOOL WINAPI endOnInterrupt(DWORD event) {
  // FALSE hands other events, such as the closing of the console, to the next handler.
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  ExitProcess(255);
}

}  // namespace

Console::Console() {
  DWORD mode = 0;
  // GetConsoleMode fails on a file or a pipe, so failure means raw bytes.
  rawBytes_ = GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) == 0;
}

// A console is given the text as UTF-16, so that it shows right whatever its
// code page; a file or a pipe gets the CP866 bytes.
void Console::writeMessage(std::span<const uint8_t> cp866) const {
  const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (rawBytes_) {
    writeAll(err, reinterpret_cast<const char*>(cp866.data()), cp866.size());
    return;
  }
  char16_t wide[128];
  const size_t n = cp866ToUtf16(cp866, wide);
  DWORD put = 0;
  WriteConsoleW(err, wide, static_cast<DWORD>(n), &put, nullptr);
}

void Console::writeText(std::string_view utf8) const {
  const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (rawBytes_) {
    writeAll(err, utf8.data(), utf8.size());
    return;
  }
  // With no output buffer the call only measures. Empty text gives 0, since a zero length is
  // refused, and wide then stays empty.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  DWORD put = 0;
  WriteConsoleW(err, wide.data(), static_cast<DWORD>(wide.size()), &put, nullptr);
}

bool writeStandardOutput(std::span<const char> text) {
  return writeAll(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), text.size());
}

bool standardOutputIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

void installInterruptHandlers() { SetConsoleCtrlHandler(endOnInterrupt, TRUE); }

}  // namespace narrowtab
