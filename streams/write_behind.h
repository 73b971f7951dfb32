#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace narrowtab {

// Writes blocks on a thread of its own, one at a time and in the order they
// are handed over, so that the run makes the next block meanwhile. The write
// is a function handed in: 0, or the error number of a failure. After a
// failure no block is written again, and the failure is what `wait` and
// every later `start` return.
//
// A block's bytes must stay as they are until the next `wait` (or `start`)
// returns. The thread starts with the first block; the object's end waits
// for the block being written and then ends the thread, so it must come
// before anything the write reaches.
class WriteBehind {
 public:
  using Write = std::function<int(const uint8_t*, size_t)>;

  explicit WriteBehind(Write write) : write_(std::move(write)) {}
  ~WriteBehind();
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // Waits until the block before is written, then hands this one over:
  // 0, or the failure (the block is then not written).
  int start(const uint8_t* bytes, size_t n);
  // Waits until the block handed over last is written: 0, or the failure.
  int wait();

 private:
  void run();

  Write write_;
  std::mutex mutex_;
  std::condition_variable changed_;
  const uint8_t* bytes_ = nullptr;
  size_t size_ = 0;
  bool busy_ = false;  // a block is handed over and not yet written
  bool quit_ = false;
  bool alone_ = false;  // no thread could be had: blocks are written by start
  int error_ = 0;
  std::thread thread_;  // last: it starts and ends with everything above there
};

}  // namespace narrowtab
