/*
 * Sends messages and output to the file descriptors through one write loop, with no buffer held
 * between calls. The constructor settles from the locale's character set whether CP866 messages go
 * out as they stand or are turned into UTF-8 first.
 */
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>

#include "platform/console.h"
#include "platform/cp866.h"

namespace narrowtab {

namespace {

bool writeAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t put = ::write(fd, p, n);
    // The signal came before any byte was written, so the same write can simply be made again.
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    p += put;
    n -= static_cast<size_t>(put);
  }
  return true;
}

// A signal handler may call _exit, which runs no exit handlers and flushes no stdio buffers; exit
// may not be called here.
extern "C" void endOnInterrupt(int) { ::_exit(255); }

}  // namespace

Console::Console() {
  // A program starts in the "C" locale, so without this nl_langinfo would not report the user's
  // character set.
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  rawBytes_ = codeset != nullptr && (std::strcmp(codeset, "CP866") == 0 || std::strcmp(codeset, "IBM866") == 0);
}

void Console::writeMessage(std::span<const uint8_t> cp866) const {
  if (rawBytes_) {
    writeAll(STDERR_FILENO, reinterpret_cast<const char*>(cp866.data()), cp866.size());
    return;
  }
  // Room for 128 letters at two bytes each; cp866ToUtf8 stops at the first character that does not
  // fit.
  char utf8[256];
  const size_t n = cp866ToUtf8(cp866, utf8);
  writeAll(STDERR_FILENO, utf8, n);
}

void Console::writeText(std::string_view utf8) const { writeAll(STDERR_FILENO, utf8.data(), utf8.size()); }

bool writeStandardOutput(std::span<const char> text) { return writeAll(STDOUT_FILENO, text.data(), text.size()); }

bool standardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

void installInterruptHandlers() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = endOnInterrupt;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGQUIT, &sa, nullptr);
}

}  // namespace narrowtab
