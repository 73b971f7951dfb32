/*
 * Passes calls on to another file system and holds one mutex for the length of each, so that two
 * threads using this wrapper are never inside the wrapped object together. The two answers about
 * background writing and syncing are given here, without the mutex. Single calls are covered, not
 * sequences: between a read and the next write of one thread, a call from another may come in.
 */
#pragma once

#include <mutex>
#include <string>
#include <utility>

#include "platform/file_system.h"

namespace narrowtab {

// Another file system's services, one call at a time, said to allow writes
// on a thread of their own: so that a test can have a run write in the
// background over a file system in memory.
class LockedFileSystem final : public FileSystem {
  // The service is a pointer to a virtual member, so the call lands in the wrapped object's own
  // override. Arguments are forwarded as they come, which lets createUnique change the caller's
  // string. The deduced return type serves the void services too.
  template <typename Service, typename... Args>
  auto locked(Service service, Args&&... args) {
    // The mutex is not recursive, so a service of the wrapped file system must not call back into
    // this wrapper.
    std::lock_guard<std::mutex> hold(mutex_);
    return (inner_.*service)(std::forward<Args>(args)...);
  }

 public:
  // Only a reference is kept: `inner` must outlive this object, and calls made on it directly
  // bypass the mutex.
  explicit LockedFileSystem(FileSystem& inner) : inner_(inner) {}

  // Fixed answers, whatever the wrapped file system says of itself.
  bool writesInBackground() override { return true; }
  bool syncsWhileWriting() override { return true; }
  int openRead(const char* name, Handle* handle) override { return locked(&FileSystem::openRead, name, handle); }
  int create(const char* name, CreateMode mode, Handle* handle) override {
    return locked(&FileSystem::create, name, mode, handle);
  }
  int read(Handle handle, uint8_t* buf, size_t cap, size_t* got) override {
    return locked(&FileSystem::read, handle, buf, cap, got);
  }
  int write(Handle handle, const uint8_t* buf, size_t n) override { return locked(&FileSystem::write, handle, buf, n); }
  int sync(Handle handle) override { return locked(&FileSystem::sync, handle); }
  int setSize(Handle handle, uint64_t size) override { return locked(&FileSystem::setSize, handle, size); }
  void startWriteback(Handle handle) override { locked(&FileSystem::startWriteback, handle); }
  int copyRange(Handle from, Handle to, size_t n, bool first, size_t* copied) override {
    return locked(&FileSystem::copyRange, from, to, n, first, copied);
  }
  int close(Handle handle) override { return locked(&FileSystem::close, handle); }
  int remove(const char* name) override { return locked(&FileSystem::remove, name); }
  int createUnique(std::string& name, Handle* handle) override {
    return locked(&FileSystem::createUnique, name, handle);
  }
  int rename(const char* from, const char* to) override { return locked(&FileSystem::rename, from, to); }
  bool sameFile(const char* a, const char* b) override { return locked(&FileSystem::sameFile, a, b); }
  FileKind kindOf(const char* name) override { return locked(&FileSystem::kindOf, name); }
  int openStream(const char* name, Handle* handle) override { return locked(&FileSystem::openStream, name, handle); }
  int listDirectory(const char* name, std::vector<DirectoryEntry>& entries) override {
    return locked(&FileSystem::listDirectory, name, entries);
  }
  int followLinks(const char* name, std::string& reached) override {
    return locked(&FileSystem::followLinks, name, reached);
  }
  int copyMode(const char* like, Handle handle) override { return locked(&FileSystem::copyMode, like, handle); }
  Handle standardOutput() override { return locked(&FileSystem::standardOutput); }
  Handle standardInput() override { return locked(&FileSystem::standardInput); }
  int lock(const char* name, Handle* lock) override { return locked(&FileSystem::lock, name, lock); }
  void unlock(Handle lock) override { locked(&FileSystem::unlock, lock); }
  bool stopRequested() override { return locked(&FileSystem::stopRequested); }
  void holdStopRequests(bool hold) override { locked(&FileSystem::holdStopRequests, hold); }

 private:
  FileSystem& inner_;
  std::mutex mutex_;
};

}  // namespace narrowtab
