/*
 * Drives TextFile over a file system held in memory, which the tests load with bytes, tell to fail
 * at a chosen call, and ask afterwards for contents, call counts and open handles. The reading
 * tests run a table of line cases at several chunk sizes, then check what a reused buffer keeps.
 * The writing tests compare the stored bytes after a reopen or a close, because written lines wait
 * in the transfer buffer until then or until it fills. The failure tests look at the code and
 * offset of the RunError thrown, and the copy tests also count calls.
 */
#include "io/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/locked_file_system.h"
#include "testing/memory_file_system.h"
#include "testing/report_text.h"

namespace narrowtab {
namespace {

using testing::lineBufOf;
using testing::textOf;

// A RunError's offset is this offset plus the number of the FileOp that failed, so the tests can
// tell which service it was.
constexpr Site TestSite{0x0009, 0x0100};

struct ReadCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;  // what each read stores before its zero
};

std::vector<ReadCase> readCases() {
  // The longest line stored whole: with 1500 bytes nothing is lost, with 1503 the last three are
  // passed over and the next read still starts at "z".
  const std::string x1500(1500, 'x');
  return {
      {"CrLf", "ab\r\ncd", {"ab", "cd"}},
      {"EndsWithCrLf", "ab\r\n", {"ab"}},
      {"LoneCrEndsLine", "ab\rcd", {"ab", "cd"}},
      {"LoneCrAtEnd", "ab\r", {"ab"}},
      {"LoneLfIsOrdinary", "a\nb\r\nc", {"a\nb", "c"}},
      {"LfOnlyFileIsOneLine", "a\nb\nc\n", {"a\nb\nc\n"}},
      {"CrCrLf", "ab\r\r\ncd", {"ab", "", "cd"}},
      {"EmptyLines", "\r\n\r\n", {"", ""}},
      {"CtrlZInsideLine",
       "ab\x1A"
       "cd\r\nef",
       {"ab"}},
      {"CtrlZAfterLastLine", "ab\r\n\x1A", {"ab"}},
      {"CtrlZAfterCr", "ab\r\x1A\n", {"ab"}},
      {"EmptyFile", "", {}},
      {"Exactly1500", x1500 + "\r\nz", {x1500, "z"}},
      {"LongLineCut", x1500 + "yyy\r\nz", {x1500, "z"}},
      {"LongLineCutBeforeCtrlZ", x1500 + "yy\x1Azz\r\n", {x1500}},
      {"LongLineToEnd", x1500 + "yyy", {x1500}},
  };
}

// The parameter is the number of bytes one read hands over at most.
class ReadLineTest : public ::testing::TestWithParam<size_t> {};

// Every case is read with the text handed over in chunks of several sizes, so
// that a line end or Ctrl-Z falls on every side of a transfer boundary.
TEST_P(ReadLineTest, ReadsEachCaseByTheLineRules) {
  for (const ReadCase& c : readCases()) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem fs;
    fs.readChunk = GetParam();
    fs.put("f", c.bytes);
    TextFile file(fs);
    file.setFileName("f");
    file.openForReading(TestSite);
    LineBuf buf{};
    for (const std::string& want : c.lines) {
      ASSERT_FALSE(file.atEnd(TestSite));
      file.readLine(buf, TestSite);
      EXPECT_EQ(textOf(buf), want);
      // The zero follows the stored bytes directly, so a line of 1500 needs a buffer of at least
      // 1501.
      EXPECT_EQ(buf[want.size()], 0);
    }
    EXPECT_TRUE(file.atEnd(TestSite));
    // Past the end every read stores a zero at position 0 and nothing else.
    LineBuf before = buf;
    before[0] = 0;
    file.readLine(buf, TestSite);
    // A second read shows that the first stopped in front of Ctrl-Z: had it stepped over it in
    // CtrlZInsideLine, this one would store "cd".
    file.readLine(buf, TestSite);
    EXPECT_EQ(buf, before);
    EXPECT_TRUE(file.atEnd(TestSite));
  }
}

// Reads of 1 byte part every CR from its LF and never allow the one-step path of readLine, which
// needs the byte after the CR in the buffer. Reads of 1501 end right after the CR of Exactly1500.
// The largest size hands over each case whole.
INSTANTIATE_TEST_SUITE_P(Chunks, ReadLineTest, ::testing::Values(1, 2, 3, 127, 1501, size_t{1} << 20),
                         [](const auto& info) { return "ReadsOf" + std::to_string(info.param) + "Bytes"; });

TEST(ReadLine, LeavesBytesPastTheZeroAsEarlierLinesLeftThem) {
  MemoryFileSystem fs;
  const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
  fs.put("f", thirty + "\r\n0123456789\r\n\r\n");
  TextFile file(fs);
  file.setFileName("f");
  file.openForReading(TestSite);
  LineBuf buf{};
  file.readLine(buf, TestSite);
  file.readLine(buf, TestSite);
  EXPECT_EQ(textOf(buf), "0123456789");
  EXPECT_EQ(buf[10], 0);
  // Ten digits and a zero now cover positions 0 to 10. Of the first line, bytes 11 to 29 are left,
  // nineteen of them, and its own zero at 30.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&buf[11]), 19), thirty.substr(11));
  EXPECT_EQ(buf[30], 0);
  file.readLine(buf, TestSite);  // an empty line
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&buf[1]), 9), "123456789");
}

TEST(ReadLine, StoresZeroBytesOfTheLine) {
  MemoryFileSystem fs;
  // The length is given because the literal would otherwise end at its zero. Three bytes are
  // stored, yet lineLength stops at the first zero and says 1.
  fs.put("f", std::string("a\0b\r\n", 5));
  TextFile file(fs);
  file.setFileName("f");
  file.openForReading(TestSite);
  LineBuf buf{};
  file.readLine(buf, TestSite);
  EXPECT_EQ(lineLength(buf), 1u);
  EXPECT_EQ(buf[2], 'b');
  EXPECT_EQ(buf[3], 0);
}

TEST(ReadLine, RewindReadsTheFirstLineAgain) {
  MemoryFileSystem fs;
  fs.put("f", "one\r\ntwo\r\n");
  TextFile file(fs);
  file.setFileName("f");
  file.openForReading(TestSite);
  LineBuf buf{};
  file.readLine(buf, TestSite);
  file.readLine(buf, TestSite);
  // Both lines already lie in the transfer buffer, so "one" comes back only if the reopen drops
  // what was buffered.
  file.openForReading(TestSite);
  file.readLine(buf, TestSite);
  EXPECT_EQ(textOf(buf), "one");
  // The reopen released the first handle before it took another.
  EXPECT_EQ(fs.openHandles(), 1);
}

TEST(WriteLine, WritesBytesUpToTheZeroThenCrLf) {
  MemoryFileSystem fs;
  TextFile file(fs);
  file.setFileName("f");
  file.openForWriting(TestSite, CreateMode::Truncate);
  LineBuf buf = lineBufOf("abc");
  buf[5] = 'z';  // past the zero: never written
  file.writeLine(buf, TestSite);
  file.writeLine(LineBuf{}, TestSite);
  std::string big(1500, 'q');
  // With the 7 bytes before them these lines make 150207 bytes: two full transfer buffers of 65536
  // are written out on the way, splitting a line each time, and 19135 bytes are still pending at
  // the end.
  for (int i = 0; i < 100; ++i) file.writeLine(lineBufOf(big), TestSite);
  // Reopening for reading writes out what is pending.
  file.openForReading(TestSite);
  std::string want = "abc\r\n\r\n";
  for (int i = 0; i < 100; ++i) want += big + "\r\n";
  EXPECT_EQ(fs.get("f"), want);
  LineBuf back{};
  file.readLine(back, TestSite);
  EXPECT_EQ(textOf(back), "abc");
}

TEST(WriteLine, OpenForWritingEmptiesAnExistingFile) {
  MemoryFileSystem fs;
  fs.put("f", "old contents\r\n");
  TextFile file(fs);
  file.setFileName("f");
  file.openForWriting(TestSite, CreateMode::Truncate);
  // Nothing is pending, so the close writes nothing: the open itself emptied the file.
  file.closeFile(TestSite);
  EXPECT_EQ(fs.get("f"), "");
}

// A failed service throws with the caller's site plus the service's kind.
TEST(TextFileFailure, CarriesTheErrorNumberAndTheSite) {
  struct Case {
    MemoryFileSystem::Op op;
    FileOp kind;
  };
  for (Case c : {Case{MemoryFileSystem::Op::OpenRead, FileOp::Open}, Case{MemoryFileSystem::Op::Read, FileOp::Read},
                 Case{MemoryFileSystem::Op::Create, FileOp::Create}, Case{MemoryFileSystem::Op::Write, FileOp::Write},
                 Case{MemoryFileSystem::Op::Sync, FileOp::Sync}, Case{MemoryFileSystem::Op::Close, FileOp::Close},
                 Case{MemoryFileSystem::Op::Remove, FileOp::Erase}}) {
    MemoryFileSystem fs;
    fs.put("f", "line\r\n");
    // The first call of the case's service fails with error number 5; the calls below reach every
    // service in the table.
    fs.failOn(c.op, 1, 5);
    TextFile file(fs);
    file.setFileName("f");
    try {
      LineBuf buf{};
      file.openForReading(TestSite);
      file.readLine(buf, TestSite);
      // Closes the file being read first, so the Close case fails here already.
      file.openForWriting(TestSite, CreateMode::Truncate);
      file.writeLine(buf, TestSite);
      // The short line is still in the transfer buffer, so the Write case fails here, in the flush
      // ahead of the sync.
      file.syncFile(TestSite);
      file.closeFile(TestSite);
      file.eraseFile(TestSite);
      ADD_FAILURE() << "no failure";
    } catch (const RunError& e) {
      EXPECT_EQ(e.code(), 5);
      EXPECT_EQ(e.unit(), TestSite.unit);
      EXPECT_EQ(e.offset(), TestSite.offset + static_cast<uint16_t>(c.kind));
    }
  }
}

// A file written over a system that syncs while it is written is synced on
// the way, and a sync on the way that failed fails the sync at the end, as
// the sync at the end failing would.
TEST(TextFileFailure, ASyncOnTheWayFailsTheSyncAtTheEnd) {
  const std::string line(1500, 'q');
  // Serves both as a flag and as the number of the sync that fails: 0 for none, 1 for the one on
  // the way.
  for (int failing : {0, 1}) {
    SCOPED_TRACE(failing);
    MemoryFileSystem fs;
    LockedFileSystem locked(fs);
    if (failing) fs.failOn(MemoryFileSystem::Op::Sync, failing, 5);
    TextFile file(locked);
    file.setFileName("f");
    file.openForWriting(TestSite, CreateMode::Truncate);
    // Writes 11170 lines of 1502 bytes, 16777340 in all. The 256th full transfer buffer brings the
    // bytes handed over to exactly SyncStep, which asks for one sync; the last 124 bytes wait for
    // syncFile and ask for no other.
    for (size_t written = 0; written <= SyncStep; written += line.size() + 2) file.writeLine(lineBufOf(line), TestSite);
    try {
      file.syncFile(TestSite);
      EXPECT_FALSE(failing);
      EXPECT_EQ(fs.calls(MemoryFileSystem::Op::Sync), 2);  // one on the way, one at the end
    } catch (const RunError& e) {
      EXPECT_TRUE(failing);
      EXPECT_EQ(e.code(), 5);
      EXPECT_EQ(e.offset(), TestSite.offset + static_cast<uint16_t>(FileOp::Sync));
    }
    // Closes without a failure even after the failed sync, since closeFile drops the syncer
    // without asking for its error.
    file.closeFile(TestSite);
  }
}

TEST(TextFileFailure, ShortWriteIsDiskFull) {
  MemoryFileSystem fs;
  fs.capacity = 3;
  TextFile file(fs);
  file.setFileName("f");
  file.openForWriting(TestSite, CreateMode::Truncate);
  // Goes no further than the transfer buffer; its 8 bytes meet the room for 3 when closeFile
  // flushes them.
  file.writeLine(lineBufOf("abcdef"), TestSite);
  try {
    file.closeFile(TestSite);
    ADD_FAILURE() << "no failure";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code(), ErrDiskFull);
  }
}

TEST(TextFileFailure, ReadingPastTheEndIsNoFailure) {
  MemoryFileSystem fs;
  fs.put("f", "");
  TextFile file(fs);
  file.setFileName("f");
  file.openForReading(TestSite);
  LineBuf buf = lineBufOf("keep");
  // The first read finds the end and remembers it; the later ones ask the system for nothing.
  for (int i = 0; i < 3; ++i) file.readLine(buf, TestSite);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(buf[1], 'e');
}

}  // namespace
}  // namespace narrowtab

namespace narrowtab {
namespace {

// The copy inside the system: every byte asked for, in pieces, counted as
// written; a system without it is told apart before anything is copied; a
// source shorter than the size asked for is a failure of the copy.
TEST(CopyFrom, CopiesInPiecesOrDeclines) {
  const std::string bytes = "first\r\nsecond line\r\n" + std::string(5000, 'x') + "\r\n";
  struct Case {
    const char* name;
    bool kernelCopy;
    uint64_t size;
    // True also where the copy fails at the end: the bytes moved before that stay in the file and
    // stay counted.
    bool copies;
    int error;  // 0: no failure
  };
  const Case Cases[] = {
      {"copies every byte", true, bytes.size(), true, 0},
      {"declines where the system cannot", false, bytes.size(), false, 0},
      {"a short source fails", true, bytes.size() + 1, true, ErrShortCopy},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem fs;
    fs.put("from", bytes);
    fs.kernelCopy = c.kernelCopy;
    fs.readChunk = 1000;
    TextFile from(fs);
    from.setFileName("from");
    from.openForReading(TestSite);
    TextFile to(fs);
    to.setFileName("to");
    to.openForWriting(TestSite, CreateMode::Truncate);
    try {
      EXPECT_EQ(to.copyFrom(from, c.size, TestSite), c.copies);
      EXPECT_EQ(c.error, 0) << "no failure";
    } catch (const RunError& e) {
      EXPECT_EQ(e.code(), c.error);
      EXPECT_EQ(e.offset(), TestSite.offset + static_cast<uint16_t>(FileOp::Copy));
    }
    EXPECT_EQ(to.bytesWritten(), c.copies ? bytes.size() : 0);
    EXPECT_EQ(fs.get("to"), c.copies ? bytes : "");
    // The 5022 bytes take six calls, five of 1000 and one of 22. The short source needs a seventh,
    // which moves nothing and so raises ErrShortCopy; a refusal is one call.
    EXPECT_EQ(fs.calls(MemoryFileSystem::Op::Copy),
              c.copies ? static_cast<int>((bytes.size() + 999) / 1000) + (c.error != 0) : 1);
  }
}

// A failed piece past the first is the copy's failure, not a refusal.
TEST(CopyFrom, AFailedLaterPieceFails) {
  MemoryFileSystem fs;
  fs.put("from", std::string(3000, 'x'));
  fs.kernelCopy = true;
  fs.readChunk = 1000;
  // The second of three calls fails, once 1000 bytes have been moved.
  fs.failOn(MemoryFileSystem::Op::Copy, 2, ErrDiskFull);
  TextFile from(fs);
  from.setFileName("from");
  from.openForReading(TestSite);
  TextFile to(fs);
  to.setFileName("to");
  to.openForWriting(TestSite, CreateMode::Truncate);
  try {
    to.copyFrom(from, 3000, TestSite);
    ADD_FAILURE() << "no failure";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code(), ErrDiskFull);
    EXPECT_EQ(e.offset(), TestSite.offset + static_cast<uint16_t>(FileOp::Copy));
  }
  // The first piece is not taken back, so returning false here would have the caller write those
  // bytes twice.
  EXPECT_EQ(fs.get("to"), std::string(1000, 'x'));
}

}  // namespace
}  // namespace narrowtab
