#include "streams/report_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "io/sites.h"
#include "testing/locked_file_system.h"
#include "testing/memory_file_system.h"

namespace narrowtab {
namespace {

using Op = MemoryFileSystem::Op;

const std::string Original = "original report\r\n";
const std::string Result = "the result\r\n";

bool writeTheResult(ByteSink& out) {
  out.write(reinterpret_cast<const uint8_t*>(Result.data()), Result.size());
  return true;
}

// Writes a wrong result first and takes it back, then writes the result.
class SecondThoughts {
 public:
  bool operator()(ByteSink& out) {
    const std::string& bytes = calls_++ == 0 ? std::string("not the result\n") : Result;
    out.write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return calls_ > 1;
  }
  int calls() const { return calls_; }

 private:
  int calls_ = 0;
};

// The result written over the report's first bytes, its tail not yet cut.
const std::string WrittenOver = Result + Original.substr(Result.size());

struct Case {
  const char* name;
  Op op;
  int nth;             // the call of `op` that fails, counted over the whole rewrite
  bool resultKept;     // the work file holds the complete result afterwards
  std::string report;  // what the report holds afterwards
};

// The in-place rewrite with each step failing: before the copy back the
// work file goes and the report stays; from then on the work file stays
// with the complete result and is named. The report is written over, not
// emptied: a copy back that fails before its first byte leaves it whole.
// The same where the files are written in the background.
TEST(RewriteInPlace, EachStepFailing) {
  const Case cases[] = {
      {"create the work file", Op::Create, 1, false, Original},
      {"write the work file", Op::Write, 1, false, Original},
      {"sync the work file", Op::Sync, 1, false, Original},
      {"close the work file", Op::Close, 1, false, Original},
      {"open the report", Op::Create, 2, true, Original},
      {"reopen the work file", Op::OpenRead, 1, true, Original},
      {"read the work file", Op::Read, 1, true, Original},
      {"write the report", Op::Write, 2, true, Original},
      {"cut the report", Op::SetSize, 1, true, WrittenOver},
      {"sync the report", Op::Sync, 2, true, Result},
      {"erase the work file", Op::Remove, 1, true, Result},
  };
  for (const Case& c : cases) {
    for (bool background : {false, true}) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(background ? "written in the background" : "written in order");
      MemoryFileSystem fs;
      LockedFileSystem locked(fs);
      fs.put("r.txt", Original);
      fs.failOn(c.op, c.nth, EIO);
      const RewriteOutcome out =
          rewriteInPlace(background ? static_cast<FileSystem&>(locked) : fs, "r.txt", writeTheResult);
      ASSERT_TRUE(out.error);
      EXPECT_EQ(out.error->code(), EIO);
      EXPECT_EQ(fs.get("r.txt"), c.report);
      if (c.resultKept) {
        EXPECT_EQ(out.resultIn, "r.txt.narrowtab-000001");
        EXPECT_EQ(fs.get(out.resultIn), Result);
        EXPECT_EQ(fs.names(), (std::vector<std::string>{"r.txt", "r.txt.narrowtab-000001"}));
      } else {
        EXPECT_EQ(out.resultIn, "");
        EXPECT_EQ(fs.names(), std::vector<std::string>{"r.txt"});
      }
      // Every handle is released (a close that fails changes nothing in the
      // double, where the system would still release it).
      if (c.op != Op::Close) {
        EXPECT_EQ(fs.openHandles(), 0);
      }
    }
  }
}

TEST(RewriteInPlace, Succeeds) {
  MemoryFileSystem fs;
  fs.put("r.txt", Original);
  const RewriteOutcome out = rewriteInPlace(fs, "r.txt", writeTheResult);
  EXPECT_FALSE(out.error);
  EXPECT_EQ(fs.get("r.txt"), Result);
  EXPECT_EQ(fs.names(), std::vector<std::string>{"r.txt"});
  EXPECT_EQ(fs.calls(Op::Sync), 2);
}

// The copy back inside the system: the same result, and a failing piece
// leaves the complete result in the work file.
TEST(RewriteInPlace, CopyBackInTheSystem) {
  struct CopyCase {
    const char* name;
    size_t piece;     // bytes the system copies a call
    int failingCopy;  // 0 for none
    const char* report;
  };
  const CopyCase cases[] = {
      {"in one piece", 1 << 20, 0, "result"},
      {"in pieces", 3, 0, "result"},
      {"the first piece failing", 1 << 20, 1, "original"},
      {"a later piece failing", 3, 2, "written over up to it"},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem fs;
    fs.kernelCopy = true;
    fs.readChunk = c.piece;
    fs.put("r.txt", Original);
    if (c.failingCopy) fs.failOn(Op::Copy, c.failingCopy, EIO);
    const RewriteOutcome out = rewriteInPlace(fs, "r.txt", writeTheResult);
    const std::string report = *fs.get("r.txt");
    if (std::string(c.report) == "result") {
      EXPECT_FALSE(out.error);
      EXPECT_EQ(report, Result);
      EXPECT_EQ(fs.names(), std::vector<std::string>{"r.txt"});
      continue;
    }
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->code(), EIO);
    EXPECT_EQ(report, std::string(c.report) == "original" ? Original : Result.substr(0, 3) + Original.substr(3));
    EXPECT_EQ(out.resultIn, "r.txt.narrowtab-000001");
    EXPECT_EQ(fs.get(out.resultIn), Result);
  }
}

// A result taken back is thrown away with its file, unsynced; the second
// file holds the result. Both protocols, and a failure on the second file
// still leaves the target as it was.
TEST(ResultTakenBack, SecondFileHoldsTheResult) {
  for (bool inPlace : {true, false}) {
    SCOPED_TRACE(inPlace);
    MemoryFileSystem fs;
    fs.put("r.txt", Original);
    SecondThoughts writer;
    const RewriteOutcome out =
        inPlace ? rewriteInPlace(fs, "r.txt", std::ref(writer)) : writeReplacing(fs, "r.txt", std::ref(writer));
    EXPECT_FALSE(out.error);
    EXPECT_EQ(writer.calls(), 2);
    EXPECT_EQ(fs.get("r.txt"), Result);
    EXPECT_EQ(fs.names(), std::vector<std::string>{"r.txt"});
    EXPECT_EQ(fs.calls(Op::Sync), inPlace ? 2 : 1);
    EXPECT_EQ(fs.calls(Op::Remove), inPlace ? 2 : 1);

    MemoryFileSystem failing;
    failing.put("r.txt", Original);
    failing.failOn(Op::Create, 2, EIO);  // the second work file
    SecondThoughts again;
    const RewriteOutcome failed =
        inPlace ? rewriteInPlace(failing, "r.txt", std::ref(again)) : writeReplacing(failing, "r.txt", std::ref(again));
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(failed.resultIn, "");
    EXPECT_EQ(failing.get("r.txt"), Original);
    EXPECT_EQ(failing.names(), std::vector<std::string>{"r.txt"});
  }
}

// The output file is never half-written: a failure at any step leaves it as
// it was and no new file behind.
TEST(WriteReplacing, EachStepFailing) {
  for (Op op : {Op::Create, Op::Write, Op::Sync, Op::Close, Op::Rename}) {
    for (bool background : {false, true}) {
      SCOPED_TRACE(static_cast<int>(op));
      SCOPED_TRACE(background);
      MemoryFileSystem fs;
      LockedFileSystem locked(fs);
      fs.put("out.txt", Original);
      fs.failOn(op, 1, EIO);
      const RewriteOutcome out =
          writeReplacing(background ? static_cast<FileSystem&>(locked) : fs, "out.txt", writeTheResult);
      ASSERT_TRUE(out.error);
      EXPECT_EQ(out.resultIn, "");
      EXPECT_EQ(fs.get("out.txt"), Original);
      EXPECT_EQ(fs.names(), std::vector<std::string>{"out.txt"});
    }
  }
  MemoryFileSystem fs;
  fs.put("out.txt", Original);
  EXPECT_FALSE(writeReplacing(fs, "out.txt", writeTheResult).error);
  EXPECT_EQ(fs.get("out.txt"), Result);
  EXPECT_EQ(fs.names(), std::vector<std::string>{"out.txt"});
}

}  // namespace
}  // namespace narrowtab

namespace narrowtab {
namespace {

// Standard input is read to its end into a file of the run's own; a failed
// read leaves no file behind.
TEST(CopyStandardInput, CopiesEveryByteOrLeavesNothing) {
  MemoryFileSystem fs;
  fs.standardInputBytes = std::string(200000, 'x') + "\r\n";
  const std::string name = copyStandardInput(fs, "tmp");
  EXPECT_EQ(name, "tmp/narrowtab-stdin-000001");
  EXPECT_EQ(fs.get(name), fs.standardInputBytes);

  MemoryFileSystem failing;
  failing.standardInputBytes = "abc";
  failing.failOn(MemoryFileSystem::Op::Read, 1, EIO);
  EXPECT_THROW(copyStandardInput(failing, "tmp"), RunError);
  EXPECT_EQ(failing.names(), std::vector<std::string>{});
}

// Bytes written in place, in the room a sink lends, and bytes handed to
// write reach the file in the order given, in order and in the background.
TEST(FileSink, RoomLentAndWritesInTurn) {
  std::string bytes;
  for (size_t i = 0; bytes.size() < FileSink::InlineBytes + 3 * FileSink::BackgroundBlock + 777; ++i) {
    bytes += std::to_string(i) + ";";
  }
  for (bool background : {false, true}) {
    SCOPED_TRACE(background);
    MemoryFileSystem fs;
    LockedFileSystem locked(fs);
    FileSystem::Handle h = 0;
    ASSERT_EQ(fs.create("f", CreateMode::Exclusive, &h), 0);
    FileSink sink(background ? static_cast<FileSystem&>(locked) : fs, h, Site{0x0010, 0x0020}, Site{0x0010, 0x0030});
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t at = 0;
    for (size_t k = 0; at < bytes.size(); ++k) {
      const size_t n = std::min<size_t>(k % 3 == 0 ? 5000 : 300, bytes.size() - at);
      size_t room = 0;
      uint8_t* lent = k % 2 == 0 ? sink.reserve(n, room) : nullptr;
      if (lent) {
        ASSERT_GE(room, n);
        std::memcpy(lent, p + at, n);
        sink.commit(n);
      } else {
        sink.write(p + at, n);
      }
      at += n;
    }
    size_t room = 0;
    EXPECT_EQ(sink.reserve(FileSink::BackgroundBlock * 2, room), nullptr);  // more than a block
    sink.sync();
    EXPECT_EQ(sink.size(), bytes.size());
    EXPECT_EQ(fs.get("f"), bytes);
  }
}

// Written in the background past its first InlineBytes, a sink's bytes
// reach the file whole and in order, in blocks, all of them before the
// sync; a block that fails is thrown by its own write or, in the
// background, by the next write, flush or sync, and nothing after it is
// written.
TEST(FileSink, WrittenInTheBackground) {
  constexpr int Inline = static_cast<int>(FileSink::InlineBytes / FileSink::BackgroundBlock);
  std::string bytes;
  for (size_t i = 0; bytes.size() < FileSink::InlineBytes + 5 * FileSink::BackgroundBlock + 123; ++i) {
    bytes += std::to_string(i) + ",";
  }
  for (int failing : {0, 1, Inline + 1, Inline + 3}) {
    SCOPED_TRACE(failing);
    MemoryFileSystem fs;
    fs.keepLog = true;
    LockedFileSystem locked(fs);
    FileSystem::Handle h = 0;
    ASSERT_EQ(fs.create("f", CreateMode::Exclusive, &h), 0);
    if (failing) fs.failOn(Op::Write, failing, ENOSPC);
    const Site write{0x0010, 0x0020}, sync{0x0010, 0x0030};
    auto run = [&] {
      FileSink sink(locked, h, write, sync);
      for (size_t at = 0; at < bytes.size(); at += 1000) {
        sink.write(reinterpret_cast<const uint8_t*>(bytes.data()) + at, std::min<size_t>(1000, bytes.size() - at));
      }
      sink.sync();
    };
    if (!failing) {
      run();
      EXPECT_EQ(fs.get("f"), bytes);
      EXPECT_EQ(fs.calls(Op::Write), Inline + 6);
      ASSERT_FALSE(fs.log().empty());
      EXPECT_EQ(fs.log().back().op, Op::Sync);
      continue;
    }
    try {
      run();
      ADD_FAILURE() << "no failure";
    } catch (const RunError& e) {
      EXPECT_EQ(e.code(), ENOSPC);
      EXPECT_EQ(e.offset(), 0x0020 + static_cast<int>(FileOp::Write));
    }
    EXPECT_EQ(fs.get("f"), bytes.substr(0, (failing - 1) * FileSink::BackgroundBlock));
    EXPECT_EQ(fs.calls(Op::Write), failing);
    EXPECT_EQ(fs.calls(Op::Sync), 0);
  }
}

// A large file is synced as it is written where the system allows it, and a
// sync that failed on the way fails the sync at the end, though the
// system's own last sync says nothing of it. A sink that is never synced
// syncs nothing on the way.
TEST(FileSink, SyncedAsItGoes) {
  const std::string bytes(SyncStep + 3 * FileSink::BackgroundBlock, 'x');
  for (int failing : {0, 1}) {
    for (FileSink::Syncing syncing : {FileSink::Syncing::AtEnd, FileSink::Syncing::Never}) {
      SCOPED_TRACE(failing);
      SCOPED_TRACE(syncing == FileSink::Syncing::AtEnd ? "synced at its end" : "never synced");
      MemoryFileSystem fs;
      LockedFileSystem locked(fs);
      FileSystem::Handle h = 0;
      ASSERT_EQ(fs.create("f", CreateMode::Exclusive, &h), 0);
      if (failing) fs.failOn(Op::Sync, failing, EIO);
      const Site write{0x0010, 0x0020}, sync{0x0010, 0x0030};
      FileSink sink(locked, h, write, sync, syncing);
      for (size_t at = 0; at < bytes.size(); at += 4096) {
        sink.write(reinterpret_cast<const uint8_t*>(bytes.data()) + at, std::min<size_t>(4096, bytes.size() - at));
      }
      if (syncing == FileSink::Syncing::Never) {
        sink.flush();
        EXPECT_EQ(fs.calls(Op::Sync), 0);
        continue;
      }
      if (!failing) {
        sink.sync();
        EXPECT_EQ(fs.calls(Op::Sync), 2);  // one on the way, one at the end
        continue;
      }
      try {
        sink.sync();
        ADD_FAILURE() << "no failure";
      } catch (const RunError& e) {
        EXPECT_EQ(e.code(), EIO);
        EXPECT_EQ(e.offset(), 0x0030 + static_cast<int>(FileOp::Sync));
      }
    }
  }
}

// A short report is read once, at the first rewind, and then from memory:
// every reading gives its bytes from the first, and after a close too. One
// past HeldBytes is opened anew for each reading, from its first byte. A
// read that fails while it is held fails as a read of the report does.
TEST(FileSource, AShortReportIsReadOnce) {
  struct Case {
    const char* name;
    size_t size;
    bool held;
  };
  const Case cases[] = {
      {"empty", 0, true},
      {"a few lines", 1000, true},
      {"just held", FileSource::HeldBytes, true},
      {"one byte more", FileSource::HeldBytes + 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes;
    for (size_t i = 0; bytes.size() < c.size; ++i) bytes += std::to_string(i) + "\r\n";
    bytes.resize(c.size);
    MemoryFileSystem fs;
    fs.put("r.txt", bytes);
    FileSource source(fs, "r.txt");
    for (int reading = 0; reading < 4; ++reading) {
      if (reading == 2) {
        std::vector<uint8_t> some(10);
        source.read(some.data(), some.size());
        source.close();  // then read again without a rewind
      } else {
        source.rewind();
      }
      std::string got;
      std::vector<uint8_t> buf(4096 + reading);
      while (size_t n = source.read(buf.data(), buf.size())) got.append(reinterpret_cast<const char*>(buf.data()), n);
      EXPECT_EQ(got, bytes) << "reading " << reading;
    }
    EXPECT_EQ(fs.calls(Op::OpenRead), c.held ? 1 : 5);  // the first twice over where not held
  }
  MemoryFileSystem fs;
  fs.put("r.txt", "a short report\r\n");
  fs.failOn(Op::Read, 1, EIO);
  FileSource source(fs, "r.txt");
  try {
    source.rewind();
    ADD_FAILURE() << "no failure";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code(), EIO);
    EXPECT_EQ(e.unit(), sites::ModernReadReport.unit);
    EXPECT_EQ(e.offset(), sites::ModernReadReport.offset + static_cast<int>(FileOp::Read));
  }
}

}  // namespace
}  // namespace narrowtab
