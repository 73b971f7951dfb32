#include "streams/report_files.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "io/sites.h"
#include "io/system_copy.h"

namespace narrowtab {

namespace {

// An open file that is closed, its failure ignored, unless the run hands
// it on: for the paths that end in an earlier failure.
class OpenHandle {
 public:
  OpenHandle(FileSystem& fs, FileSystem::Handle h) : fs_(fs), h_(h) {}
  OpenHandle(const OpenHandle&) = delete;
  OpenHandle& operator=(const OpenHandle&) = delete;
  ~OpenHandle() {
    if (open_) fs_.close(h_);
  }
  FileSystem::Handle get() const { return h_; }
  void close(Site site) {
    open_ = false;
    if (int err = fs_.close(h_)) throw RunError(err, site, FileOp::Close);
  }

 private:
  FileSystem& fs_;
  FileSystem::Handle h_;
  bool open_ = true;
};

// Moves everything the open file `from` still holds into `out`, a block at
// a time, looking for a stop request before each block.
void pump(FileSystem& fs, FileSystem::Handle from, FileSink& out, Site readSite) {
  std::vector<uint8_t> buf(FileSink::TransferSize);
  for (;;) {
    if (fs.stopRequested()) throw RunError(ErrInterrupted, readSite, FileOp::Read);
    size_t got = 0;
    if (int err = fs.read(from, buf.data(), buf.size(), &got)) throw RunError(err, readSite, FileOp::Read);
    if (got == 0) return;
    out.write(buf.data(), got);
  }
}

// Copies the file `from`, `size` bytes long, over the open file `to` from
// its first byte, makes `to` as long as the copy, then syncs it.
// Stop requests held for as long as it lives.
class StopRequestsHeld {
 public:
  explicit StopRequestsHeld(FileSystem& fs) : fs_(fs) { fs.holdStopRequests(true); }
  StopRequestsHeld(const StopRequestsHeld&) = delete;
  StopRequestsHeld& operator=(const StopRequestsHeld&) = delete;
  ~StopRequestsHeld() { fs_.holdStopRequests(false); }

 private:
  FileSystem& fs_;
};

// The copy back is not stopped once begun: the report is then either as it
// was or the complete result, never a mixture; a stop request made meanwhile
// ends the run after it.
void copyOver(FileSystem& fs, const std::string& from, uint64_t size, FileSystem::Handle to) {
  const StopRequestsHeld held(fs);
  FileSystem::Handle h = 0;
  if (int err = fs.openRead(from.c_str(), &h)) throw RunError(err, sites::ModernReopenWork, FileOp::Open);
  OpenHandle in(fs, h);
  FileSink out(fs, to, sites::ModernWriteReport, sites::ModernSyncReport);
  uint64_t copied = 0;
  if (!copyInSystem(fs, in.get(), to, size, sites::ModernCopyBack, true, copied)) {
    pump(fs, in.get(), out, sites::ModernReadWork);
  }
  out.flush();
  if (int err = fs.setSize(to, size)) throw RunError(err, sites::ModernCutReport, FileOp::Write);
  out.sync();
}

// The result written to a file that is read as it comes: it cannot take
// bytes back, and is not synced.
void stream(FileSystem& fs, FileSystem::Handle to, const ResultWriter& writeResult) {
  FileSink sink(fs, to, sites::ModernWriteOutput, sites::ModernWriteOutput, FileSink::Syncing::Never);
  writeResult(sink);
  sink.flush();
}

// A device, a FIFO or a terminal is written into, as a shell's > would, and
// never renamed over or removed: it is no file to be half-written, and it
// cannot be synced.
RewriteOutcome writeInto(FileSystem& fs, const std::string& target, const ResultWriter& writeResult) {
  RewriteOutcome outcome;
  try {
    FileSystem::Handle h = 0;
    if (int err = fs.create(target.c_str(), CreateMode::Truncate, &h)) {
      throw RunError(err, sites::ModernWriteOutput, FileOp::Create);
    }
    OpenHandle out(fs, h);
    stream(fs, out.get(), writeResult);
    out.close(sites::ModernWriteOutput);
  } catch (const RunError& e) {
    outcome.error = e;
  }
  return outcome;
}

}  // namespace

FileSource::~FileSource() {
  if (open_) fs_.close(handle_);
}

void FileSource::close() {
  at_ = 0;  // a later read starts from the first byte, as an opening does
  if (open_) {
    open_ = false;
    fs_.close(handle_);  // only read from: nothing of it is lost
  }
}

void FileSource::rewind() {
  if (held_) {
    at_ = 0;
    return;
  }
  close();
  if (int err = fs_.openRead(name_.c_str(), &handle_)) throw RunError(err, sites::ModernOpenReport, FileOp::Open);
  open_ = true;
  if (!tried_) {
    tried_ = true;
    holdIfShort();
  }
}

// Read to its end if that comes within HeldBytes; else read again from its
// first byte, as before.
void FileSource::holdIfShort() {
  ByteBuffer bytes(HeldBytes + 1);
  size_t n = 0;
  for (;;) {
    const size_t got = readOpen(bytes.data() + n, bytes.size() - n);
    if (got == 0) break;
    n += got;
    if (n > HeldBytes) {
      rewind();
      return;
    }
  }
  bytes.resize(n);
  swap(bytes, bytes_);
  held_ = true;
  at_ = 0;
  close();
}

size_t FileSource::read(uint8_t* buf, size_t cap) {
  if (!held_ && !open_) rewind();
  if (!held_) return readOpen(buf, cap);
  if (fs_.stopRequested()) throw RunError(ErrInterrupted, sites::ModernReadReport, FileOp::Read);
  const size_t n = std::min(cap, bytes_.size() - at_);
  if (n > 0) std::memcpy(buf, bytes_.data() + at_, n);
  at_ += n;
  return n;
}

// The next bytes of the open file, a stop request looked for first.
size_t FileSource::readOpen(uint8_t* buf, size_t cap) {
  if (fs_.stopRequested()) throw RunError(ErrInterrupted, sites::ModernReadReport, FileOp::Read);
  size_t got = 0;
  if (int err = fs_.read(handle_, buf, cap, &got)) throw RunError(err, sites::ModernReadReport, FileOp::Read);
  return got;
}

FileSink::FileSink(FileSystem& fs, FileSystem::Handle handle, Site writeSite, Site syncSite, Syncing syncing)
    : fs_(fs), handle_(handle), writeSite_(writeSite), syncSite_(syncSite) {
  if (syncing == Syncing::AtEnd && fs.syncsWhileWriting()) {
    syncer_ = std::make_unique<SyncBehind>([this] { return fs_.sync(handle_); });
  }
  if (fs.writesInBackground()) {
    background_ = true;
    buffer_.resize(BackgroundBlock);
    spare_.resize(BackgroundBlock);
  } else {
    buffer_.resize(TransferSize);
  }
}

void FileSink::write(const uint8_t* bytes, size_t n) {
  size_ += n;
  while (n > 0) {
    const size_t take = std::min(n, buffer_.size() - pending_);
    std::memcpy(buffer_.data() + pending_, bytes, take);
    pending_ += take;
    bytes += take;
    n -= take;
    if (pending_ == buffer_.size()) handOver();
  }
}

uint8_t* FileSink::reserve(size_t least, size_t& room) {
  room = 0;
  if (least > buffer_.size()) return nullptr;
  if (buffer_.size() - pending_ < least) handOver();
  room = buffer_.size() - pending_;
  return buffer_.data() + pending_;
}

void FileSink::commit(size_t n) {
  pending_ += n;
  size_ += n;
  if (pending_ == buffer_.size()) handOver();
}

// The pending bytes are written, or on their way: a block written in the
// background is the spare buffer's until the next one is handed over. The
// first InlineBytes are written here and now: a short file is written
// whole before a thread would have started.
void FileSink::handOver() {
  if (pending_ == 0) return;
  if (fs_.stopRequested()) throw RunError(ErrInterrupted, writeSite_, FileOp::Write);
  const size_t n = pending_;
  pending_ = 0;
  if (!behind_ && background_ && writtenHere_ >= InlineBytes) {
    behind_ = std::make_unique<WriteBehind>([this](const uint8_t* bytes, size_t k) { return writeBlock(bytes, k); });
  }
  if (behind_) {
    if (int err = behind_->wait()) throw RunError(err, writeSite_, FileOp::Write);
    swap(buffer_, spare_);
    if (int err = behind_->start(spare_.data(), n)) throw RunError(err, writeSite_, FileOp::Write);
    return;
  }
  writtenHere_ += n;
  if (int err = writeBlock(buffer_.data(), n)) throw RunError(err, writeSite_, FileOp::Write);
}

int FileSink::writeBlock(const uint8_t* bytes, size_t n) {
  unsynced_ += n;
  if (unsynced_ >= WritebackStep) {
    fs_.startWriteback(handle_);
    unsynced_ = 0;
  }
  const int err = fs_.write(handle_, bytes, n);
  if (err == 0 && syncer_) syncer_->wrote(n);
  return err;
}

void FileSink::flush() {
  handOver();
  if (behind_) {
    if (int err = behind_->wait()) throw RunError(err, writeSite_, FileOp::Write);
  }
}

// A sync made as the file went that failed fails this one, whatever the
// last sync says.
void FileSink::sync() {
  flush();
  if (syncer_) {
    if (int err = syncer_->finish()) throw RunError(err, syncSite_, FileOp::Sync);
  }
  if (int err = fs_.sync(handle_)) throw RunError(err, syncSite_, FileOp::Sync);
}

std::string workFileTemplate(const std::string& target) { return target + ".narrowtab-XXXXXX"; }

namespace {

// Writes the result to a new file of this run's own beside `target`, synced
// and closed, with `target`'s mode where `likeTarget`, and returns its name.
// A failure erases it, for it holds no result, and throws. A writer that
// takes back what it wrote has its file erased and gets a new one.
struct NewFile {
  std::string name;
  uint64_t size = 0;
};

NewFile writeNewFile(FileSystem& fs, const std::string& target, bool likeTarget, const ResultWriter& writeResult) {
  for (int attempt = 0;; ++attempt) {
    std::string name = workFileTemplate(target);
    FileSystem::Handle h = 0;
    if (int err = fs.createUnique(name, &h)) throw RunError(err, sites::ModernCreateWork, FileOp::Create);
    bool complete = true;
    uint64_t size = 0;
    try {
      OpenHandle out(fs, h);
      if (likeTarget) {
        if (int err = fs.copyMode(target.c_str(), out.get())) throw RunError(err, sites::ModernSetMode, FileOp::Create);
      }
      {
        // Ended before the close: its writes may still be under way.
        FileSink sink(fs, out.get(), sites::ModernWriteWork, sites::ModernSyncWork);
        complete = writeResult(sink) || attempt > 0;
        if (complete) sink.sync();
        size = sink.size();
      }
      out.close(sites::ModernCloseWork);
    } catch (const RunError&) {
      fs.remove(name.c_str());
      throw;
    }
    if (complete) return {name, size};
    fs.remove(name.c_str());  // it holds no result: its erasing failing loses nothing
  }
}

}  // namespace

RewriteOutcome rewriteInPlace(FileSystem& fs, const std::string& report, const ResultWriter& writeResult) {
  RewriteOutcome outcome;
  std::string work;
  uint64_t size = 0;
  try {
    const NewFile made = writeNewFile(fs, report, false, writeResult);
    work = made.name;
    size = made.size;
  } catch (const RunError& e) {
    outcome.error = e;
    return outcome;
  }
  // From here on the work file is the complete result and stays on failure.
  // The report is written over rather than emptied first: a result no
  // longer than its report (a narrowed one) then needs no space of the
  // disk's that another process could take in between, and the report's
  // pages are not let go only to be taken again.
  try {
    FileSystem::Handle r = 0;
    if (int err = fs.create(report.c_str(), CreateMode::Overwrite, &r)) {
      throw RunError(err, sites::ModernOpenForCopy, FileOp::Create);
    }
    OpenHandle target(fs, r);
    copyOver(fs, work, size, target.get());
    target.close(sites::ModernCloseReport);
  } catch (const RunError& e) {
    outcome.error = e;
    outcome.resultIn = work;
    return outcome;
  }
  if (int err = fs.remove(work.c_str())) {
    // The report holds the result; so does the work file.
    outcome.error = RunError(err, sites::ModernEraseWork, FileOp::Erase);
    outcome.resultIn = work;
  }
  return outcome;
}

RewriteOutcome writeReplacing(FileSystem& fs, const std::string& output, const ResultWriter& writeResult) {
  RewriteOutcome outcome;
  // Through a symbolic link: its target is written, the link stays.
  std::string target;
  if (int err = fs.followLinks(output.c_str(), target)) {
    outcome.error = RunError(err, sites::ModernRename, FileOp::Open);
    return outcome;
  }
  switch (fs.kindOf(target.c_str())) {
    case FileKind::Other:
    case FileKind::Pipe:
      return writeInto(fs, target, writeResult);
    case FileKind::Directory:
      outcome.error = RunError(ErrIsDirectory, sites::ModernRename, FileOp::Create);
      return outcome;
    default:
      break;
  }
  try {
    const std::string fresh = writeNewFile(fs, target, true, writeResult).name;
    if (int err = fs.rename(fresh.c_str(), target.c_str())) {
      fs.remove(fresh.c_str());
      throw RunError(err, sites::ModernRename, FileOp::Erase);
    }
  } catch (const RunError& e) {
    outcome.error = e;
  }
  return outcome;
}

void writeBackup(FileSystem& fs, const std::string& report, const std::string& backup) {
  FileSystem::Handle h = 0;
  if (int err = fs.create(backup.c_str(), CreateMode::Exclusive, &h)) {
    throw RunError(err, sites::ModernCreateBackup, FileOp::Create);
  }
  try {
    OpenHandle out(fs, h);
    FileSystem::Handle r = 0;
    if (int err = fs.openRead(report.c_str(), &r)) throw RunError(err, sites::ModernOpenReport, FileOp::Open);
    OpenHandle in(fs, r);
    FileSink sink(fs, out.get(), sites::ModernWriteBackup, sites::ModernSyncBackup);
    pump(fs, in.get(), sink, sites::ModernReadReport);
    sink.flush();
    if (int err = fs.copyMode(report.c_str(), out.get())) throw RunError(err, sites::ModernSetMode, FileOp::Write);
    sink.sync();
    out.close(sites::ModernWriteBackup);
  } catch (const RunError&) {
    fs.remove(backup.c_str());
    throw;
  }
}

std::string copyStandardInput(FileSystem& fs, const std::string& directory) {
  return copyInput(fs, fs.standardInput(), directory);
}

std::string copyInput(FileSystem& fs, FileSystem::Handle from, const std::string& directory) {
  std::string name = directory + "/narrowtab-stdin-XXXXXX";
  FileSystem::Handle h = 0;
  if (int err = fs.createUnique(name, &h)) throw RunError(err, sites::ModernCreateWork, FileOp::Create);
  try {
    OpenHandle out(fs, h);
    FileSink sink(fs, out.get(), sites::ModernWriteWork, sites::ModernSyncWork);
    pump(fs, from, sink, sites::ModernReadReport);
    sink.flush();
    out.close(sites::ModernCloseWork);
  } catch (const RunError&) {
    fs.remove(name.c_str());
    throw;
  }
  return name;
}

RewriteOutcome writeToStandardOutput(FileSystem& fs, const ResultWriter& writeResult) {
  RewriteOutcome outcome;
  try {
    stream(fs, fs.standardOutput(), writeResult);
  } catch (const RunError& e) {
    outcome.error = e;
  }
  return outcome;
}

}  // namespace narrowtab
