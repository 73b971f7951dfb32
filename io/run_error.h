#pragma once

#include <cstdint>
#include <exception>

namespace narrowtab {

// Where a file operation was asked for: a fixed pair of numbers that tells the
// file operations of a run apart in the failure line. `offset` is a multiple
// of 0x10 for each call site; the kind of operating-system service that
// failed there is added to it.
struct Site {
  uint16_t unit;
  uint16_t offset;
};

// The operating-system services behind the line operations, as added to a
// site's offset.
enum class FileOp : uint16_t { Open = 0, Create = 1, Read = 2, Write = 3, Sync = 4, Close = 5, Erase = 6, Copy = 7 };

// The first failed file operation of a run. It ends the run: nothing more is
// written, closed or erased, and only the entry point turns it into the
// failure line and the exit code.
class RunError : public std::exception {
 public:
  RunError(int code, Site site, FileOp op)
      : code_(code), unit_(site.unit), offset_(static_cast<uint16_t>(site.offset + static_cast<uint16_t>(op))) {}

  int code() const { return code_; }
  uint16_t unit() const { return unit_; }
  uint16_t offset() const { return offset_; }
  const char* what() const noexcept override { return "file operation failed"; }

 private:
  int code_;
  uint16_t unit_;
  uint16_t offset_;
};

}  // namespace narrowtab
