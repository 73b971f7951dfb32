#include "io/sync_behind.h"

#include <system_error>

namespace narrowtab {

SyncBehind::~SyncBehind() { finish(); }

// Bytes written while a sync is under way count towards the next one.
void SyncBehind::wrote(size_t n) {
  std::unique_lock<std::mutex> lock(mutex_);
  unsynced_ += n;
  if (finished_ || alone_ || asked_ || error_ != 0 || unsynced_ < step_) return;
  if (!thread_.joinable()) {
    try {
      thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
      alone_ = true;
      return;
    }
  }
  unsynced_ = 0;
  asked_ = true;
  lock.unlock();
  changed_.notify_all();
}

int SyncBehind::finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !asked_; });
  finished_ = true;
  lock.unlock();
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
  return error_;
}

// The sync is made with the lock let go, so that the writes go on meanwhile.
void SyncBehind::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return asked_ || finished_; });
    if (!asked_) return;
    lock.unlock();
    const int err = sync_();
    lock.lock();
    if (err != 0 && error_ == 0) error_ = err;
    // A step written meanwhile is synced at once.
    if (error_ == 0 && !finished_ && unsynced_ >= step_) {
      unsynced_ = 0;
      continue;
    }
    asked_ = false;
    changed_.notify_all();
  }
}

}  // namespace narrowtab
