#include "io/sync_behind.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>
#include <thread>

namespace narrowtab {
namespace {

// A sync is asked for once a step's bytes are written, not before; bytes
// written while one is under way count towards the next, which follows at
// once where they make a step. The writes never wait for a sync.
TEST(SyncBehind, ASyncEachStepWrittenAndNoneBefore) {
  struct Case {
    const char* name;
    size_t first, during;  // written before the first sync ends, and while it is under way
    int syncs;
  };
  const Case cases[] = {
      {"less than a step", 9, 0, 0},
      {"a step", 10, 0, 1},
      {"less than a step more while it syncs", 10, 9, 1},
      {"a step more while it syncs", 10, 10, 2},
      {"more than a step at once", 25, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::promise<void> released;
    std::shared_future<void> release = released.get_future().share();
    std::atomic<int> syncs{0};
    SyncBehind behind(
        [&] {
          if (syncs++ == 0) release.wait_for(std::chrono::seconds(5));  // the first waits for the test
          return 0;
        },
        10);
    behind.wrote(c.first);
    behind.wrote(c.during);
    released.set_value();
    EXPECT_EQ(behind.finish(), 0);
    EXPECT_EQ(syncs.load(), c.syncs);
    behind.wrote(100);  // none asked for after the end
    EXPECT_EQ(behind.finish(), 0);
    EXPECT_EQ(syncs.load(), c.syncs);
  }
}

// The first failure is kept, though later syncs would succeed, and no sync
// is made after it.
TEST(SyncBehind, AFailureIsKeptAndEndsTheSyncs) {
  std::atomic<int> syncs{0};
  std::promise<void> failed;
  SyncBehind behind(
      [&] {
        if (++syncs > 1) return 0;
        failed.set_value();
        return EIO;
      },
      10);
  behind.wrote(10);
  behind.wrote(10);  // while the first is under way
  failed.get_future().wait_for(std::chrono::seconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // its failure kept meanwhile
  for (int i = 0; i < 5; ++i) behind.wrote(10);
  EXPECT_EQ(behind.finish(), EIO);
  EXPECT_EQ(syncs.load(), 1);
  EXPECT_EQ(behind.finish(), EIO);
}

}  // namespace
}  // namespace narrowtab
