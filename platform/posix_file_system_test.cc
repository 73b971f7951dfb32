/*
 * Runs PosixFileSystem against real files, and against /dev/full for a disk without space. The
 * tests check the error numbers that come back and what each way of creating a file does to the
 * bytes, permissions and links already there. Two of them read the result through a second hard
 * link, which shows the new bytes only if the file was written in place and not replaced.
 */
#include "platform/posix_file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "testing/run_process.h"

namespace narrowtab {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

TEST(PosixFileSystem, ErrorNumbersPassUnchanged) {
  TempDir dir;
  PosixFileSystem pfs;
  FileSystem::Handle h = 0;
  EXPECT_EQ(pfs.openRead((dir.path() / "absent").c_str(), &h), ENOENT);
  EXPECT_EQ(pfs.openRead((dir.path() / "no" / "dir").c_str(), &h), ENOENT);
  // POSIX lets a directory be opened for reading, so this number comes from openRead's own check
  // after the open.
  EXPECT_EQ(pfs.openRead(dir.path().c_str(), &h), EISDIR);
  EXPECT_EQ(pfs.remove((dir.path() / "absent").c_str()), ENOENT);
  // Past Linux's limits of 255 bytes for a name and 4096 for a path, so the open itself refuses
  // it.
  const std::string longName(5000, 'n');
  EXPECT_EQ(pfs.openRead(longName.c_str(), &h), ENAMETOOLONG);
}

TEST(PosixFileSystem, ExclusiveCreateRefusesAnythingThere) {
  TempDir dir;
  PosixFileSystem pfs;
  FileSystem::Handle h = 0;
  const fs::path work = dir.path() / "w";
  writeFile(dir.path() / "target", "keep");
  fs::create_symlink(dir.path() / "target", work);
  EXPECT_EQ(pfs.create(work.c_str(), CreateMode::Exclusive, &h), EEXIST);
  // O_CREAT without O_EXCL would follow this link and create its target, which is why the test
  // also looks for "nowhere" afterwards.
  fs::create_symlink(dir.path() / "nowhere", dir.path() / "dangling");
  EXPECT_EQ(pfs.create((dir.path() / "dangling").c_str(), CreateMode::Exclusive, &h), EEXIST);
  EXPECT_FALSE(fs::exists(dir.path() / "nowhere"));
  EXPECT_EQ(readFile(dir.path() / "target"), "keep");

  const fs::path fresh = dir.path() / "fresh";
  ASSERT_EQ(pfs.create(fresh.c_str(), CreateMode::Exclusive, &h), 0);
  EXPECT_EQ(pfs.close(h), 0);
  // A usual umask such as 022 takes nothing away from 0600, so the mode comes out as create asked
  // for it.
  EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(PosixFileSystem, TruncateKeepsModeAndLinks) {
  TempDir dir;
  PosixFileSystem pfs;
  const fs::path file = dir.path() / "f";
  writeFile(file, "old contents");
  // 0640 differs from both 0600 and the 0644 that a new file gets under umask 022, so a file made
  // anew would show.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_hard_link(file, dir.path() / "link");
  FileSystem::Handle h = 0;
  ASSERT_EQ(pfs.create(file.c_str(), CreateMode::Truncate, &h), 0);
  const uint8_t bytes[] = {'n', 'e', 'w'};
  EXPECT_EQ(pfs.write(h, bytes, 3), 0);
  EXPECT_EQ(pfs.sync(h), 0);
  EXPECT_EQ(pfs.close(h), 0);
  EXPECT_EQ(readFile(dir.path() / "link"), "new");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Written over, a file keeps what is not yet written over until it is cut;
// cutting it leaves the position where it was.
TEST(PosixFileSystem, OverwriteKeepsTheRestUntilCut) {
  TempDir dir;
  PosixFileSystem pfs;
  const fs::path file = dir.path() / "f";
  writeFile(file, "old contents");
  fs::create_hard_link(file, dir.path() / "link");
  FileSystem::Handle h = 0;
  ASSERT_EQ(pfs.create(file.c_str(), CreateMode::Overwrite, &h), 0);
  const uint8_t bytes[] = {'n', 'e', 'w'};
  EXPECT_EQ(pfs.write(h, bytes, 3), 0);
  EXPECT_EQ(readFile(dir.path() / "link"), "new contents");
  // Leaves "new c" with the position still at 3, so the next byte written replaces the blank and
  // gives "newnc".
  EXPECT_EQ(pfs.setSize(h, 5), 0);
  EXPECT_EQ(pfs.write(h, bytes, 1), 0);
  EXPECT_EQ(pfs.sync(h), 0);
  EXPECT_EQ(pfs.close(h), 0);
  EXPECT_EQ(readFile(dir.path() / "link"), "newnc");
  // With no file of that name, Overwrite creates an empty one.
  EXPECT_EQ(pfs.create((dir.path() / "fresh").c_str(), CreateMode::Overwrite, &h), 0);
  EXPECT_EQ(pfs.close(h), 0);
  EXPECT_EQ(readFile(dir.path() / "fresh"), "");
}

TEST(PosixFileSystem, WriteToAFullDeviceIsDiskFull) {
  PosixFileSystem pfs;
  FileSystem::Handle h = 0;
  // The device answers a write with ENOSPC, which PosixFileSystem turns into ErrDiskFull.
  if (pfs.create("/dev/full", CreateMode::Truncate, &h) != 0) GTEST_SKIP() << "no /dev/full";
  const uint8_t bytes[] = {'x'};
  EXPECT_EQ(pfs.write(h, bytes, 1), ErrDiskFull);
  pfs.close(h);
}

}  // namespace
}  // namespace narrowtab
