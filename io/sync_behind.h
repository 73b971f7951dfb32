#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace narrowtab {

// Bytes written to a file between two of the syncs SyncBehind makes.
inline constexpr size_t SyncStep = size_t{16} << 20;

// Syncs a file on a thread of its own while the run goes on writing it, each
// time another `step` bytes have been written since the sync before, so that
// the disk takes the file while the run makes the rest, and the sync at the
// file's end finds little left to wait for. Only a head start: the file is
// on the disk once the run's own sync at its end returns.
//
// The first failure is kept, and no sync is made after it: a system may tell
// a failure of its disk to one sync only, and the run's sync at the end would
// then return as if nothing had failed. `finish` returns it.
//
// The sync is a function handed in: 0, or the error number of a failure.
// No thread is started before the first step; where none can be had, the
// syncs are left to the run's own.
class SyncBehind {
 public:
  using Sync = std::function<int()>;

  explicit SyncBehind(Sync sync, size_t step = SyncStep) : sync_(std::move(sync)), step_(step) {}
  // Waits for a sync under way.
  ~SyncBehind();
  SyncBehind(const SyncBehind&) = delete;
  SyncBehind& operator=(const SyncBehind&) = delete;

  // Another n bytes written to the file. Waits for nothing.
  void wrote(size_t n);
  // Waits until the syncs asked for have ended; none is asked for after it.
  // 0, or the first failure.
  int finish();

 private:
  void run();

  Sync sync_;
  size_t step_;
  std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t unsynced_ = 0;  // written since the last sync was asked for
  bool asked_ = false;     // a sync is asked for or under way
  bool finished_ = false;
  bool alone_ = false;  // no thread could be had
  int error_ = 0;
  std::thread thread_;  // last: it starts and ends with everything above there
};

}  // namespace narrowtab
