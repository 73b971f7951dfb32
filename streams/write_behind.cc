#include "streams/write_behind.h"

#include <system_error>

namespace narrowtab {

WriteBehind::~WriteBehind() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

// A system that gives no thread gets the block written here and now.
int WriteBehind::start(const uint8_t* bytes, size_t n) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  if (error_ != 0) return error_;
  if (!thread_.joinable() && !alone_) {
    try {
      thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
      alone_ = true;
    }
  }
  if (alone_) {
    error_ = write_(bytes, n);
    return error_;
  }
  bytes_ = bytes;
  size_ = n;
  busy_ = true;
  lock.unlock();
  changed_.notify_all();
  return 0;
}

int WriteBehind::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  return error_;
}

// The block is written with the lock let go, so that the run can go on
// making the next one; a quit waits for a block handed over.
void WriteBehind::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return busy_ || quit_; });
    if (!busy_) return;
    const uint8_t* bytes = bytes_;
    size_t n = size_;
    lock.unlock();
    int err = write_(bytes, n);
    lock.lock();
    if (err != 0) error_ = err;
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace narrowtab
