#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace narrowtab {

// Standard error as the messages are shown on it. Made once by the entry
// point, which finds out how standard error shows text: on POSIX the
// terminal's character set from the locale, on Windows whether it is a
// console.
class Console {
 public:
  Console();

  // Shows a CP866 message on standard error with no line end. On POSIX: as
  // the CP866 bytes where the locale's character set is CP866, in UTF-8
  // otherwise. On Windows: through the console's own wide text when standard
  // error is a console, as the CP866 bytes when it is redirected.
  void writeMessage(std::span<const uint8_t> cp866) const;

  // Shows text of the modern invocation on standard error: the bytes as they
  // stand on POSIX (file names are shown as the system holds them); on a
  // Windows console the UTF-8 text as wide text.
  void writeText(std::string_view utf8) const;

 private:
  bool rawBytes_ = false;  // the CP866 bytes go out as they stand
};

// Writes `text` to standard output as it stands; false if it could not.
bool writeStandardOutput(std::span<const char> text);

// Standard output is a terminal (on Windows a console): --color=auto.
bool standardOutputIsTerminal();

// Makes Ctrl-C and Ctrl-\ (on Windows Ctrl-C and Ctrl-Break) end the process
// at once with exit code 255 and no message; bytes still pending in the run's
// buffers are not written.
void installInterruptHandlers();

}  // namespace narrowtab
