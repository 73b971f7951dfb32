#include "streams/write_behind.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <vector>

namespace narrowtab {
namespace {

const uint8_t* bytesOf(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Blocks are written in the order handed over, each while the next one is
// made: start returns while the block before it is still being written.
TEST(WriteBehind, WritesEveryBlockInOrderWhileTheNextIsMade) {
  std::promise<void> released;
  std::shared_future<void> release = released.get_future().share();
  std::string written;
  WriteBehind behind([&](const uint8_t* bytes, size_t n) {
    if (written.empty()) release.wait_for(std::chrono::seconds(5));  // the first block waits for the test
    written.append(reinterpret_cast<const char*>(bytes), n);
    return 0;
  });
  std::string expected;
  std::vector<std::string> blocks(2);
  for (int i = 0; i < 100; ++i) {
    std::string& block = blocks[i % 2];  // as a sink does: two buffers in turn
    ASSERT_EQ(behind.wait(), 0);
    block = "block " + std::to_string(i) + ";";
    expected += block;
    ASSERT_EQ(behind.start(bytesOf(block), block.size()), 0);
    if (i == 0) {
      EXPECT_EQ(written, "");  // under way, not written yet
      released.set_value();
    }
  }
  EXPECT_EQ(behind.wait(), 0);
  EXPECT_EQ(written, expected);
}

// A failure is what every later call returns, and no block after it is
// written.
TEST(WriteBehind, AFailureStopsTheWritesAfterIt) {
  int writes = 0;
  WriteBehind behind([&](const uint8_t*, size_t) { return ++writes == 2 ? 28 : 0; });
  const std::string block = "x";
  EXPECT_EQ(behind.start(bytesOf(block), 1), 0);
  EXPECT_EQ(behind.start(bytesOf(block), 1), 0);
  EXPECT_EQ(behind.wait(), 28);
  EXPECT_EQ(behind.start(bytesOf(block), 1), 28);
  EXPECT_EQ(behind.wait(), 28);
  EXPECT_EQ(writes, 2);
}

// Its end waits for the block being written: what the write reaches may go
// right after.
TEST(WriteBehind, EndsAfterTheBlockUnderWay) {
  std::atomic<bool> done{false};
  const std::string block = "x";
  {
    WriteBehind behind([&](const uint8_t*, size_t) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      done = true;
      return 0;
    });
    ASSERT_EQ(behind.start(bytesOf(block), 1), 0);
  }
  EXPECT_TRUE(done);
}

}  // namespace
}  // namespace narrowtab
