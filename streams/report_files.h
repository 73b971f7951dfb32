#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "io/byte_buffer.h"
#include "io/run_error.h"
#include "io/sync_behind.h"
#include "platform/file_system.h"
#include "streams/byte_stream.h"
#include "streams/write_behind.h"

namespace narrowtab {

// A file read from its first byte as often as a pass needs: each rewind
// opens it anew, but for a short one, read once and then from memory.
// Failures throw RunError with the sites of the modern run.
class FileSource final : public ByteSource {
 public:
  FileSource(FileSystem& fs, std::string name) : fs_(fs), name_(std::move(name)) {}
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  ~FileSource() override;

  void rewind() override;
  size_t read(uint8_t* buf, size_t cap) override;
  // Releases the file, so that it can be written (Windows refuses to open a
  // file for writing that is open for reading); a later read opens it again.
  void close();
  const std::string& name() const { return name_; }
  // A report of at most this many bytes is read once, at the first rewind,
  // and then from memory: the passes and rounds read a short report some
  // twenty times, and each reading's opening costs more than its bytes.
  static constexpr size_t HeldBytes = size_t{256} * 1024;

 private:
  void holdIfShort();
  size_t readOpen(uint8_t* buf, size_t cap);

  FileSystem& fs_;
  std::string name_;
  bool open_ = false;
  FileSystem::Handle handle_ = 0;
  bool tried_ = false;  // whether the first rewind has read it
  bool held_ = false;   // it is in bytes_, and read from there
  ByteBuffer bytes_;
  size_t at_ = 0;
};

// Bytes written to an open file through a transfer buffer; the writeback is
// started as it goes. Where the file system allows, a full buffer is written
// on a thread of its own while the next one fills, in larger blocks. Failures
// throw RunError; that of a write made so is thrown by a later write, flush
// or sync, and no byte after it is written. The file must stay open while
// the sink lasts.
class FileSink final : public ByteSink {
 public:
  static constexpr size_t TransferSize = size_t{64} * 1024;
  static constexpr size_t BackgroundBlock = size_t{128} * 1024;
  // Bytes written before the writes go to the background, where they may.
  static constexpr size_t InlineBytes = size_t{1} << 20;

  // A sink that is `synced` at its end is synced as it goes too, where the
  // system allows it (SyncBehind).
  enum class Syncing : uint8_t { AtEnd, Never };
  FileSink(FileSystem& fs, FileSystem::Handle handle, Site writeSite, Site syncSite, Syncing syncing = Syncing::AtEnd);
  void write(const uint8_t* bytes, size_t n) override;
  // Room in the transfer buffer.
  uint8_t* reserve(size_t least, size_t& room) override;
  void commit(size_t n) override;
  // Writes out pending bytes.
  void flush();
  // Writes out pending bytes and waits until the file is on the disk.
  void sync();
  // Every byte given to write or committed, pending or not.
  uint64_t size() const { return size_; }

 private:
  void handOver();
  int writeBlock(const uint8_t* bytes, size_t n);

  FileSystem& fs_;
  FileSystem::Handle handle_;
  Site writeSite_;
  Site syncSite_;
  size_t pending_ = 0;
  size_t unsynced_ = 0;
  uint64_t size_ = 0;
  bool background_ = false;   // the system allows writes in the background
  uint64_t writtenHere_ = 0;  // bytes written by handOver itself
  ByteBuffer buffer_;
  ByteBuffer spare_;                     // the block being written in the background
  std::unique_ptr<SyncBehind> syncer_;   // told of every block written: it ends after behind_
  std::unique_ptr<WriteBehind> behind_;  // after what its writes reach: it ends first
};

// Writes a result into the sink it is handed. It may return false, once,
// when what it wrote turns out not to be the result: the file is then thrown
// away and the writer called again on a new one, where it must write the
// result (what it returns then is not asked). Standard output cannot take
// bytes back: a writer for it must write the result at once.
using ResultWriter = std::function<bool(ByteSink&)>;

// How a safe rewrite ended: with no error the result is where it was meant to
// go; after an error, `resultIn` names the file that holds the complete
// result, or is empty when the target is unchanged.
struct RewriteOutcome {
  std::optional<RunError> error;
  std::string resultIn;
};

// The work file of a report: "NAME.narrowtab-XXXXXX" beside it.
std::string workFileTemplate(const std::string& target);

// Rewrites `report` in place: the result goes to a work file of this run's
// own beside the report, which is synced, then copied back over the report
// from its first byte (which so keeps its inode, owner, mode, links and the
// link it is reached through); the report is cut to the result's length and
// synced, and the work file erased. A failure before the copy back erases the
// work file and leaves the report unchanged; one during it leaves the result
// in the work file and the report written over up to where it stopped.
RewriteOutcome rewriteInPlace(FileSystem& fs, const std::string& report, const ResultWriter& writeResult);

// Writes the result to `target` without ever leaving it half-written: to a
// new file beside it, synced, with the mode of the file it replaces (or that
// of a new file), then renamed over it. A failure erases the new file and
// leaves `target` as it was.
// Keeps the report's bytes as `backup`, a file made new (never through a
// link, never over anything of that name), with the report's mode, synced
// before it returns. A failure removes what was made of it.
void writeBackup(FileSystem& fs, const std::string& report, const std::string& backup);

// A target that is no regular file (a device, a FIFO, a terminal) is
// written into instead, as a shell's > would, and never renamed over. A
// symbolic link is followed: the file it reaches is replaced and the link
// stays; one that reaches nothing is an error.
RewriteOutcome writeReplacing(FileSystem& fs, const std::string& target, const ResultWriter& writeResult);

// Copies standard input, read once, into a new file of this run's own in
// `directory`, so that the passes can read it as often as they need, and
// returns its name; the caller erases it. A failure erases it and throws.
std::string copyStandardInput(FileSystem& fs, const std::string& directory);
// The same for another file open to be read once (a pipe by its name).
std::string copyInput(FileSystem& fs, FileSystem::Handle from, const std::string& directory);

// Writes the result to standard output.
RewriteOutcome writeToStandardOutput(FileSystem& fs, const ResultWriter& writeResult);

}  // namespace narrowtab
