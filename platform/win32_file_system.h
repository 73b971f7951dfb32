#pragma once

#include "platform/file_system.h"

namespace narrowtab {

// Error numbers of the device errors that DOS reported through its critical
// error handler: ERROR_WRITE_PROTECT (19) to ERROR_GEN_FAILURE (31) become
// ErrCriticalBase + (error - 19), as they did there.
inline constexpr int ErrCriticalBase = 150;

// The error number that a run reports for GetLastError's `error`: unchanged,
// except the device errors above and, for a write, a full disk, which gives
// ErrDiskFull.
int runErrorNumber(unsigned long error, bool writing);

// The file services of Windows. Names are UTF-8 and opened by their wide
// form. A file open for reading can be erased while it stays open. No
// critical-error dialog is ever shown: the failure comes back as its number.
class Win32FileSystem final : public FileSystem {
 public:
  Win32FileSystem();

  int openRead(const char* name, Handle* handle) override;
  int create(const char* name, CreateMode mode, Handle* handle) override;
  int read(Handle handle, uint8_t* buf, size_t cap, size_t* got) override;
  int write(Handle handle, const uint8_t* buf, size_t n) override;
  int sync(Handle handle) override;
  int setSize(Handle handle, uint64_t size) override;
  void startWriteback(Handle) override {}
  bool writesInBackground() override { return true; }
  int copyRange(Handle from, Handle to, size_t n, bool first, size_t* copied) override;
  int close(Handle handle) override;
  int remove(const char* name) override;
  int createUnique(std::string& name, Handle* handle) override;
  int rename(const char* from, const char* to) override;
  bool sameFile(const char* a, const char* b) override;
  FileKind kindOf(const char* name) override;
  int openStream(const char* name, Handle* handle) override;
  int listDirectory(const char* name, std::vector<DirectoryEntry>& entries) override;
  // Windows's links are left to the system: the name as it stands.
  int followLinks(const char* name, std::string& reached) override {
    reached = name;
    return 0;
  }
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
