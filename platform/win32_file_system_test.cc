/*
 * Checks the Windows file services on real files, and the mapping of error numbers on its own.
 * Each file test works in its own temporary directory and compares what a service returns with 0
 * or a Windows error number. Contents left on disk are read back with the test helpers, so that a
 * fault in the services' own reading can't hide one in their writing.
 */
#include "platform/win32_file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "testing/run_process.h"

namespace narrowtab {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// The services take names as UTF-8 in plain char, while u8string gives char8_t, so the bytes are
// copied over one by one.
std::string utf8(const fs::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

TEST(Win32FileSystem, ErrorNumbersPassUnchanged) {
  TempDir dir;
  Win32FileSystem wfs;
  FileSystem::Handle h = 0;
  EXPECT_EQ(wfs.openRead(utf8(dir.path() / "absent").c_str(), &h), ERROR_FILE_NOT_FOUND);
  // Here the parent directory is missing too, which Windows tells apart from a missing file.
  EXPECT_EQ(wfs.openRead(utf8(dir.path() / "no" / "dir").c_str(), &h), ERROR_PATH_NOT_FOUND);
  // CreateFileW opens a directory only with FILE_FLAG_BACKUP_SEMANTICS, which openRead does not
  // pass.
  EXPECT_EQ(wfs.openRead(utf8(dir.path()).c_str(), &h), ERROR_ACCESS_DENIED);
  EXPECT_EQ(wfs.remove(utf8(dir.path() / "absent").c_str()), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(wfs.create(utf8(dir.path() / "no" / "dir").c_str(), CreateMode::Truncate, &h), ERROR_PATH_NOT_FOUND);
}

TEST(Win32FileSystem, ExclusiveCreateRefusesAnExistingName) {
  TempDir dir;
  Win32FileSystem wfs;
  FileSystem::Handle h = 0;
  writeFile(dir.path() / "w", "keep");
  EXPECT_EQ(wfs.create(utf8(dir.path() / "w").c_str(), CreateMode::Exclusive, &h), ERROR_FILE_EXISTS);
  // The refused call must leave the contents alone as well as return the error.
  EXPECT_EQ(readFile(dir.path() / "w"), "keep");
  ASSERT_EQ(wfs.create(utf8(dir.path() / "fresh").c_str(), CreateMode::Exclusive, &h), 0);
  EXPECT_EQ(wfs.close(h), 0);
  EXPECT_TRUE(fs::exists(dir.path() / "fresh"));
}

TEST(Win32FileSystem, TruncateKeepsTheFileAndItsAttributes) {
  TempDir dir;
  Win32FileSystem wfs;
  const fs::path file = dir.path() / "f";
  writeFile(file, "old contents");
  // CREATE_ALWAYS would be denied on a hidden file when the attribute is not passed along; create
  // opens with OPEN_ALWAYS and cuts the file afterwards, which this test holds it to.
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN));
  FileSystem::Handle h = 0;
  ASSERT_EQ(wfs.create(utf8(file).c_str(), CreateMode::Truncate, &h), 0);
  const uint8_t bytes[] = {'n', 'e', 'w'};
  EXPECT_EQ(wfs.write(h, bytes, 3), 0);
  EXPECT_EQ(wfs.sync(h), 0);
  EXPECT_EQ(wfs.close(h), 0);
  EXPECT_EQ(readFile(file), "new");
  EXPECT_EQ(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_HIDDEN, DWORD{FILE_ATTRIBUTE_HIDDEN});
}

// Written over, a file keeps what is not yet written over until it is cut;
// cutting it leaves the position where it was.
TEST(Win32FileSystem, OverwriteKeepsTheRestUntilCut) {
  TempDir dir;
  Win32FileSystem wfs;
  const fs::path file = dir.path() / "f";
  writeFile(file, "old contents");
  FileSystem::Handle h = 0;
  ASSERT_EQ(wfs.create(utf8(file).c_str(), CreateMode::Overwrite, &h), 0);
  const uint8_t bytes[] = {'n', 'e', 'w'};
  EXPECT_EQ(wfs.write(h, bytes, 3), 0);
  // The three bytes have made "new contents" and left the position at 3. The cut to 5 leaves "new
  // c", and the next byte goes to position 3, over the blank, which gives "newnc". Had setSize
  // left the position at the new end, the result would be "new cn".
  EXPECT_EQ(wfs.setSize(h, 5), 0);
  EXPECT_EQ(wfs.write(h, bytes, 1), 0);
  EXPECT_EQ(wfs.sync(h), 0);
  EXPECT_EQ(wfs.close(h), 0);
  EXPECT_EQ(readFile(file), "newnc");
}

TEST(Win32FileSystem, ReadOnlyFileRefusesWriting) {
  TempDir dir;
  Win32FileSystem wfs;
  const fs::path file = dir.path() / "ro";
  writeFile(file, "keep");
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
  // Where such a file can be written all the same, the refusal below can't be expected.
  if (testing::writableDespiteReadOnly(file)) GTEST_SKIP() << "the read-only attribute is not enforced here";
  FileSystem::Handle h = 0;
  EXPECT_EQ(wfs.create(utf8(file).c_str(), CreateMode::Truncate, &h), ERROR_ACCESS_DENIED);
  // Windows refuses to delete a read-only file, so the attribute is taken off before the test
  // ends.
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(readFile(file), "keep");
}

// The run erases the work file while it is still open for reading.
TEST(Win32FileSystem, EraseOfAFileOpenForReading) {
  TempDir dir;
  Win32FileSystem wfs;
  const fs::path file = dir.path() / "work";
  writeFile(file, "abc");
  FileSystem::Handle h = 0;
  ASSERT_EQ(wfs.openRead(utf8(file).c_str(), &h), 0);
  // This succeeds only because openRead shares the file for deletion; the open handle must still
  // read the contents afterwards.
  EXPECT_EQ(wfs.remove(utf8(file).c_str()), 0);
  uint8_t buf[8];
  size_t got = 0;
  EXPECT_EQ(wfs.read(h, buf, sizeof buf, &got), 0);
  EXPECT_EQ(std::string(buf, buf + got), "abc");
  EXPECT_EQ(wfs.close(h), 0);
  // Checked after the close, as a deleted file's name may stay until its last handle is closed.
  EXPECT_FALSE(fs::exists(file));
}

TEST(Win32FileSystem, WideNames) {
  TempDir dir;
  Win32FileSystem wfs;
  // The name goes beyond ASCII, so the file is found again only if create turns the UTF-8 back
  // into the same wide name.
  const fs::path file = dir.path() / fs::path(u8"отчёт №1.txt");
  FileSystem::Handle h = 0;
  ASSERT_EQ(wfs.create(utf8(file).c_str(), CreateMode::Exclusive, &h), 0);
  const uint8_t bytes[] = {'x'};
  EXPECT_EQ(wfs.write(h, bytes, 1), 0);
  EXPECT_EQ(wfs.close(h), 0);
  EXPECT_EQ(readFile(file), "x");
}

TEST(RunErrorNumber, DeviceErrorsAndAFullDisk) {
  struct Case {
    unsigned long error;
    bool writing;
    int number;
  };
  // Device errors 19 to 31 move to 150 to 162: ERROR_NOT_READY is 21, so it gives 150 + (21 - 19)
  // = 152. A full disk gives 101 only for a write; for a read, ERROR_DISK_FULL stays 112.
  const Case cases[] = {
      {ERROR_FILE_NOT_FOUND, false, 2},     {ERROR_ACCESS_DENIED, true, 5}, {ERROR_FILE_EXISTS, false, 80},
      {ERROR_WRITE_PROTECT, true, 150},     {ERROR_NOT_READY, false, 152},  {ERROR_GEN_FAILURE, false, 162},
      {ERROR_SHARING_VIOLATION, false, 32}, {ERROR_DISK_FULL, true, 101},   {ERROR_HANDLE_DISK_FULL, true, 101},
      {ERROR_DISK_FULL, false, 112},
  };
  for (const Case& c : cases) EXPECT_EQ(runErrorNumber(c.error, c.writing), c.number) << c.error;
}

}  // namespace
}  // namespace narrowtab
