#pragma once

#include "platform/file_system.h"

namespace narrowtab {

// The lock of a report that every run rewriting it takes, either
// invocation, held for as long as this lives: two runs on one report wait
// for each other. error() is the system's number where it could not be
// taken (0 once it is held); the caller decides what that means.
class ReportLock {
 public:
  ReportLock(FileSystem& fs, const char* name) : fs_(fs) { error_ = fs.lock(name, &handle_); }
  ReportLock(const ReportLock&) = delete;
  ReportLock& operator=(const ReportLock&) = delete;
  ~ReportLock() {
    if (error_ == 0) fs_.unlock(handle_);
  }
  int error() const { return error_; }

 private:
  FileSystem& fs_;
  FileSystem::Handle handle_ = 0;
  int error_ = 0;
};

}  // namespace narrowtab
