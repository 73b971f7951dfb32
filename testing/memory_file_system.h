#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace narrowtab {

// Files held in memory, for tests and the fuzzer: a whole run can go through
// it in-process, and any call of any service can be made to fail with a
// chosen error number.
class MemoryFileSystem final : public FileSystem {
 public:
  enum class Op { OpenRead, Create, Read, Write, Sync, SetSize, Close, Remove, Copy, Rename, Count };

  void put(const std::string& name, std::string bytes);
  std::optional<std::string> get(const std::string& name) const;
  bool exists(const std::string& name) const { return files_.count(name) != 0; }
  std::vector<std::string> names() const;

  // The nth call (from 1) of `op` fails with `err` and changes nothing.
  void failOn(Op op, int nth, int err);
  int calls(Op op) const { return calls_[static_cast<size_t>(op)]; }
  // Every call in the order made, failed ones included, with the name of the
  // file it concerns; kept only when `keepLog` is set.
  struct Call {
    Op op;
    std::string name;
  };
  bool keepLog = false;
  const std::vector<Call>& log() const { return log_; }
  int openHandles() const { return static_cast<int>(handles_.size()); }
  // The most bytes one read hands back, so that tests can cut the text at
  // every place.
  size_t readChunk = static_cast<size_t>(-1);
  // Bytes a file may hold before writes to it fail for lack of space.
  size_t capacity = static_cast<size_t>(-1);
  // copyRange copies, at most readChunk bytes a call, as a system that
  // copies between files itself; unset, it answers ErrNoKernelCopy.
  bool kernelCopy = false;

  int openRead(const char* name, Handle* handle) override;
  int create(const char* name, CreateMode mode, Handle* handle) override;
  int read(Handle handle, uint8_t* buf, size_t cap, size_t* got) override;
  int write(Handle handle, const uint8_t* buf, size_t n) override;
  int sync(Handle handle) override;
  int setSize(Handle handle, uint64_t size) override;
  void startWriteback(Handle) override {}
  int copyRange(Handle from, Handle to, size_t n, bool first, size_t* copied) override;
  int close(Handle handle) override;
  int remove(const char* name) override;
  // Names made unique with a counter: "…-000001", "…-000002", …
  int createUnique(std::string& name, Handle* handle) override;
  int rename(const char* from, const char* to) override;
  bool sameFile(const char* a, const char* b) override { return exists(a) && std::string(a) == b; }
  // Every file of the double is regular.
  FileKind kindOf(const char* name) override { return exists(name) ? FileKind::Regular : FileKind::Absent; }
  int openStream(const char* name, Handle* handle) override { return openRead(name, handle); }
  // The double holds files only.
  int listDirectory(const char*, std::vector<DirectoryEntry>&) override { return ENOTDIR; }
  // The double has no links.
  int followLinks(const char* name, std::string& reached) override {
    reached = name;
    return 0;
  }
  int copyMode(const char*, Handle) override { return 0; }
  Handle standardOutput() override;
  Handle standardInput() override;
  int lock(const char* name, Handle* lock) override;
  void unlock(Handle lock) override { locks_.erase(lock); }
  // A stop is asked for once `stopAfterCalls` calls have been made.
  bool stopRequested() override { return !held_ && totalCalls_ >= stopAfterCalls; }
  void holdStopRequests(bool hold) override { held_ = hold; }
  int stopAfterCalls = 1 << 30;
  // Bytes that standard input holds.
  std::string standardInputBytes;
  int locksHeld() const { return static_cast<int>(locks_.size()); }
  int locksTaken() const { return locksTaken_; }
  // What was written to standard output.
  const std::string& standardOutputBytes() const { return *stdout_; }

 private:
  struct OpenFile {
    std::shared_ptr<std::string> bytes;
    size_t pos = 0;
    bool writable = false;
    std::string name;
  };
  int count(Op op, const std::string& name);
  int count(Op op, Handle handle);
  // Writes at the file's position, over its bytes and past its end, up to
  // the capacity.
  int store(OpenFile& f, const char* bytes, size_t n);

  std::map<std::string, std::shared_ptr<std::string>> files_;
  std::map<Handle, OpenFile> handles_;
  Handle nextHandle_ = 3;
  std::array<int, static_cast<size_t>(Op::Count)> calls_{};
  std::array<int, static_cast<size_t>(Op::Count)> failNth_{};
  std::array<int, static_cast<size_t>(Op::Count)> failErr_{};
  std::vector<Call> log_;
  int unique_ = 0;
  int totalCalls_ = 0;
  bool held_ = false;
  std::map<Handle, std::string> locks_;
  int locksTaken_ = 0;
  std::shared_ptr<std::string> stdin_;
  std::shared_ptr<std::string> stdout_ = std::make_shared<std::string>();
};

}  // namespace narrowtab
