#pragma once

#include "platform/file_system.h"

namespace narrowtab {

// The file services of a POSIX system: errno is passed on unchanged, ENOSPC
// and EDQUOT become ErrDiskFull, and an interrupted call is retried. Where
// the system allows, writing a file starts the disk's writeback of it as it
// goes, so that the sync at its end finds little left to do. On Linux a copy
// between two files is done by the kernel (copy_file_range).
class PosixFileSystem final : public FileSystem {
 public:
  int openRead(const char* name, Handle* handle) override;
  int create(const char* name, CreateMode mode, Handle* handle) override;
  int read(Handle handle, uint8_t* buf, size_t cap, size_t* got) override;
  int write(Handle handle, const uint8_t* buf, size_t n) override;
  int sync(Handle handle) override;
  int setSize(Handle handle, uint64_t size) override;
  void startWriteback(Handle handle) override;
  bool writesInBackground() override { return true; }
  bool syncsWhileWriting() override { return true; }
  int copyRange(Handle from, Handle to, size_t n, bool first, size_t* copied) override;
  int close(Handle handle) override;
  int remove(const char* name) override;
  int createUnique(std::string& name, Handle* handle) override;
  int rename(const char* from, const char* to) override;
  bool sameFile(const char* a, const char* b) override;
  FileKind kindOf(const char* name) override;
  int openStream(const char* name, Handle* handle) override;
  int listDirectory(const char* name, std::vector<DirectoryEntry>& entries) override;
  int followLinks(const char* name, std::string& reached) override;
  int copyMode(const char* like, Handle handle) override;
  Handle standardOutput() override;
  Handle standardInput() override;
  int lock(const char* name, Handle* lock) override;
  void unlock(Handle lock) override;
  bool stopRequested() override;
  void holdStopRequests(bool hold) override { held_ = hold; }

 private:
  bool held_ = false;
};

}  // namespace narrowtab
