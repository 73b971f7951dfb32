#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "io/line_buffer.h"
#include "io/run_error.h"
#include "io/sync_behind.h"
#include "platform/file_system.h"

namespace narrowtab {

enum class FileState : uint8_t { Closed, Reading, Writing };

inline constexpr uint8_t CR = 0x0D;
inline constexpr uint8_t LF = 0x0A;
inline constexpr uint8_t CtrlZ = 0x1A;

// A file read or written line by line through a fixed transfer buffer.
//
// Reading: a line is the bytes up to the next CR; CR with one LF right after it
// is the line end, and a CR alone is one too. An LF alone is an ordinary byte.
// Ctrl-Z ends the text and is never taken. At most MaxLineLen bytes are stored;
// the rest of a longer line is passed over. Past the end every read yields an
// empty line and is no failure.
//
// Writing: each line is the buffer's bytes up to its first zero, then CR LF;
// nothing marks the end of the file.
//
// Every failed service throws RunError with the caller's site. The name is not
// copied: it must outlive the run.
class TextFile {
 public:
  // Bytes moved per service call. Large so that big reports are fast.
  static constexpr size_t TransferSize = size_t{64} * 1024;

  explicit TextFile(FileSystem& fs) : fs_(fs) {}
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  // Releases a handle still open, as the system does when a program ends.
  ~TextFile();

  void setFileName(const char* name);
  // Closes the file first if it is open, then reads it from its first byte.
  void openForReading(Site site);
  // Closes the file first if it is open, then creates or empties it.
  void openForWriting(Site site, CreateMode mode);
  // Writes out pending bytes of a file being written, then releases it.
  void closeFile(Site site);
  // Writes out pending bytes, then waits until the file is on the disk.
  void syncFile(Site site);
  // Removes the name; the state is neither tested nor changed.
  void eraseFile(Site site);
  // Gives up a file this run made and that holds nothing of use: releases
  // the handle without writing out pending bytes and removes the name.
  // Never fails: what ended the run is the failure to report, and a file
  // left behind holds no result.
  void discardFile() noexcept;

  // Returns the number of bytes stored, zero bytes of the line included.
  size_t readLine(LineBuf& buf, Site site);
  // The line last read had more than MaxLineLen bytes in front of its line
  // end: the rest was passed over, not stored.
  bool lastLineCut() const { return lastLineCut_; }
  // True when no byte remains or the next byte is Ctrl-Z; takes no byte.
  bool atEnd(Site site);
  // Writes the first n bytes of buf, which hold no zero, then CR LF.
  void writeLine(const LineBuf& buf, size_t n, Site site);
  void writeLine(const LineBuf& buf, Site site) { writeLine(buf, lineLength(buf), site); }
  // Bytes handed to the system since the file was opened for writing.
  uint64_t bytesWritten() const { return written_; }

  // Copies the first `size` bytes of `from`, open for reading at its first
  // byte, to this file, open for writing and empty, inside the system in
  // pieces of SystemCopyPiece bytes. Returns false, having copied nothing, where the
  // system cannot copy between the two files so: the caller then moves the
  // bytes itself. A failed piece throws RunError with `site`, as does a copy
  // that finds fewer than `size` bytes (ErrShortCopy).
  bool copyFrom(TextFile& from, uint64_t size, Site site);

  FileState state() const { return state_; }
  const char* name() const { return name_; }

 private:
  bool refill(Site site);
  // The offset from pos_ of the first CR or Ctrl-Z among the next n bytes of
  // the transfer buffer, or n.
  size_t lineEndWithin(size_t n) const;
  size_t skipRestOfLine(Site site);
  void put(const uint8_t* bytes, size_t n, Site site);
  void flush(Site site);

  FileSystem& fs_;
  const char* name_ = "";
  FileState state_ = FileState::Closed;
  FileSystem::Handle handle_ = 0;
  bool eof_ = false;
  bool lastLineCut_ = false;
  size_t count_ = 0;                    // bytes in the transfer buffer
  size_t pos_ = 0;                      // next byte to take (reading) or to place (writing)
  uint64_t written_ = 0;                // writing: bytes handed over since the open
  size_t unsynced_ = 0;                 // writing: bytes handed over since writeback was last started
  size_t ctrlZ_ = 0;                    // reading: the first Ctrl-Z in the transfer buffer, or count_;
                                        // found once per refill, so lines are searched for CR alone
  std::unique_ptr<SyncBehind> syncer_;  // writing, where the system allows it
  std::array<uint8_t, TransferSize> transfer_{};
};

}  // namespace narrowtab
