// Every file operation of a whole run made to fail in turn, in memory: the
// first open, each read, each create, each write, each sync, each close, each
// piece of a copy back done by the system and the erase. Whatever fails, the
// failure names that operation, and the report holds the original or
// "report11.txt" holds the complete result.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/failure_line.h"
#include "app/run.h"
#include "io/text_file.h"
#include "testing/report_text.h"
#include "testing/run_fixture.h"

namespace narrowtab {
namespace {

using Op = MemoryFileSystem::Op;
using testing::cp866;
using testing::crlfLines;
using testing::RunFixture;

const std::string Source = "in.txt";
const std::string Work = WorkFileName;
// A file of the same directory that no run may touch.
const std::string Bystander = "notes.txt";

// A report small enough to be read one byte at a time, so that every read of
// every pass meets the end of a transfer.
std::string smallReport() {
  return crlfLines({"   Остатки   ", "┌────┬──────┐", "│ N  │ Сумма│", "├────┼──────┤", "│ 1  │  12  │",
                    "│ 2  │ 345  │", "├────┼──────┤", "│ИТОГО  357  │", "└────┴──────┘", "", "Главный    бухгалтер"});
}

// A report of several transfers, so that each file is written in several
// blocks.
std::string largeReport() { return testing::accountsReport(5000); }

struct Config {
  const char* name;
  std::string report;
  size_t readChunk;
  bool kernelCopy;  // the system copies the work file back
};

FileOp fileOpOf(Op op) {
  switch (op) {
    case Op::OpenRead:
      return FileOp::Open;
    case Op::Create:
      return FileOp::Create;
    case Op::Read:
      return FileOp::Read;
    case Op::Write:
      return FileOp::Write;
    case Op::Sync:
      return FileOp::Sync;
    case Op::Close:
      return FileOp::Close;
    case Op::Copy:
      return FileOp::Copy;
    default:
      return FileOp::Erase;
  }
}

const char* opName(Op op) {
  static const char* const Names[] = {"open",     "create", "read",  "write", "sync",
                                      "set size", "close",  "erase", "copy",  "rename"};
  return Names[static_cast<size_t>(op)];
}

struct Outcome {
  std::optional<RunError> error;
  std::string line;  // the failure line, when the run failed
  std::optional<std::string> source;
  std::optional<std::string> work;
  std::vector<std::string> names;
  std::vector<MemoryFileSystem::Call> log;
};

template <typename Setup>
Outcome runWith(const Config& config, Setup setup) {
  RunFixture f(config.report);
  f.fs.readChunk = config.readChunk;
  f.fs.kernelCopy = config.kernelCopy;
  f.fs.keepLog = true;
  f.fs.put(Bystander, "keep");
  setup(f.fs);
  Outcome out;
  try {
    runNarrowtab(*f.run, Source.c_str());
  } catch (const RunError& e) {
    out.error = e;
    const FailureLine line = formatFailureLine(e);
    out.line.assign(line.text.data(), line.length);
  }
  out.source = f.fs.get(Source);
  out.work = f.fs.get(Work);
  out.names = f.fs.names();
  EXPECT_EQ(f.fs.get(Bystander), "keep");
  for (const auto& call : f.fs.log()) EXPECT_NE(call.name, Bystander);
  out.log = f.fs.log();
  return out;
}

// Indexes into a log: the nth call (from 1) of `op`, the first and the last
// call of `op` on `name`; the log's size when there is none.
size_t nthCall(const std::vector<MemoryFileSystem::Call>& log, Op op, int nth) {
  for (size_t i = 0; i < log.size(); ++i) {
    if (log[i].op == op && --nth == 0) return i;
  }
  return log.size();
}

size_t firstCallOn(const std::vector<MemoryFileSystem::Call>& log, Op op, const std::string& name) {
  for (size_t i = 0; i < log.size(); ++i) {
    if (log[i].op == op && log[i].name == name) return i;
  }
  return log.size();
}

size_t lastCallOn(const std::vector<MemoryFileSystem::Call>& log, Op op, const std::string& name) {
  size_t last = log.size();
  for (size_t i = 0; i < log.size(); ++i) {
    if (log[i].op == op && log[i].name == name) last = i;
  }
  return last;
}

bool startsWith(const std::string& whole, const std::string& part) { return whole.compare(0, part.size(), part) == 0; }

// The milestones of a clean run, as indexes into its log.
struct Milestones {
  size_t createWork, syncWork, createSource, syncSource, eraseWork;
  explicit Milestones(const std::vector<MemoryFileSystem::Call>& log)
      : createWork(firstCallOn(log, Op::Create, Work)),
        syncWork(firstCallOn(log, Op::Sync, Work)),
        createSource(firstCallOn(log, Op::Create, Source)),
        syncSource(firstCallOn(log, Op::Sync, Source)),
        eraseWork(firstCallOn(log, Op::Remove, Work)) {}
};

std::vector<Config> configs() {
  return {{"one byte per read", smallReport(), 1, false},
          {"several transfers", largeReport(), 4096, false},
          {"one byte per copy", smallReport(), 1, true},
          {"several copied pieces", largeReport(), 4096, true}};
}

// The first and the last call that puts bytes into `name`: a write or a
// piece of a copy.
size_t firstStoreIn(const std::vector<MemoryFileSystem::Call>& log, const std::string& name) {
  return std::min(firstCallOn(log, Op::Write, name), firstCallOn(log, Op::Copy, name));
}

size_t lastStoreIn(const std::vector<MemoryFileSystem::Call>& log, const std::string& name) {
  const size_t write = lastCallOn(log, Op::Write, name);
  const size_t copy = lastCallOn(log, Op::Copy, name);
  if (write == log.size()) return copy;
  if (copy == log.size()) return write;
  return std::max(write, copy);
}

// The failure lines of the operations that a run asks for a fixed number of
// times, in the order it asks for them.
const std::map<Op, std::vector<std::string>> FixedLines = {
    {Op::OpenRead,
     {"Runtime error 005 at 0001:0010.\r\n", "Runtime error 005 at 0002:0040.\r\n",
      "Runtime error 005 at 0001:0020.\r\n", "Runtime error 005 at 0001:0050.\r\n"}},
    {Op::Create, {"Runtime error 005 at 0001:0031.\r\n", "Runtime error 005 at 0001:0061.\r\n"}},
    {Op::Sync, {"Runtime error 005 at 0001:0044.\r\n", "Runtime error 005 at 0001:00A4.\r\n"}},
    {Op::Close,
     {"Runtime error 005 at 0002:0045.\r\n", "Runtime error 005 at 0001:0025.\r\n",
      "Runtime error 005 at 0001:0055.\r\n", "Runtime error 005 at 0001:0065.\r\n",
      "Runtime error 005 at 0001:00B5.\r\n"}},
    {Op::Remove, {"Runtime error 005 at 0001:00C6.\r\n"}},
};

// Every place that reads or writes a file, each seen failing with its own
// site.
const std::set<std::string> TransferSites = {
    "0002:0012", "0002:0022", "0002:0032", "0003:0012", "0003:0022", "0004:0012", "0005:0012", "0005:0022",
    "0001:0072", "0001:0082", "0005:0033", "0001:0043", "0001:0093", "0001:00A3", "0001:00D7",
};

std::string siteOf(const std::string& line) { return line.substr(line.find(" at ") + 4, 9); }

TEST(FailureTable, BothFilesReachTheDiskBeforeTheNextStep) {
  for (const Config& config : configs()) {
    SCOPED_TRACE(config.name);
    const Outcome clean = runWith(config, [](MemoryFileSystem&) {});
    ASSERT_FALSE(clean.error);
    const Milestones m(clean.log);
    ASSERT_LT(m.eraseWork, clean.log.size());
    // The work file is written only after it is created and not after its
    // sync; the report is emptied only after that sync.
    EXPECT_LT(m.createWork, firstCallOn(clean.log, Op::Write, Work));
    EXPECT_LT(lastCallOn(clean.log, Op::Write, Work), m.syncWork);
    EXPECT_LT(m.syncWork, m.createSource);
    // The report is written only after it is emptied and not after its sync;
    // the work file is erased only after that sync.
    EXPECT_LT(m.createSource, firstStoreIn(clean.log, Source));
    EXPECT_LT(lastStoreIn(clean.log, Source), m.syncSource);
    // The report is written by the one way the configuration gives.
    EXPECT_EQ(firstCallOn(clean.log, Op::Write, Source) == clean.log.size(), config.kernelCopy);
    EXPECT_LT(m.syncSource, m.eraseWork);
    EXPECT_EQ(clean.names, (std::vector<std::string>{Source, Bystander}));
  }
}

TEST(FailureTable, EveryOperationFailsInTurn) {
  std::set<std::string> transferSites;
  std::map<std::string, std::pair<Op, std::string>> siteOwner;  // site -> operation and file
  for (const Config& config : configs()) {
    SCOPED_TRACE(config.name);
    const Outcome clean = runWith(config, [](MemoryFileSystem&) {});
    ASSERT_FALSE(clean.error);
    const std::string original = config.report;
    const std::string result = *clean.source;
    ASSERT_NE(result, original);
    const Milestones m(clean.log);

    struct Case {
      Op op;
      int nth;
      size_t capacity;  // 0: the call fails with `err` instead
      int err = EIO;
    };
    std::vector<Case> cases;
    std::map<Op, int> counts;
    for (const auto& call : clean.log) ++counts[call.op];
    // The operations asked for a fixed number of times are all asked for,
    // each once: a dropped close or sync shows here.
    for (const auto& [op, lines] : FixedLines) EXPECT_EQ(static_cast<size_t>(counts[op]), lines.size()) << opName(op);
    for (const auto& [op, count] : counts) {
      for (int n = 1; n <= count; ++n) cases.push_back({op, n, 0});
    }
    // The disk fills up in the k-th block of the work file: that write stores
    // half of its bytes.
    int workWrites = 0;
    for (const auto& call : clean.log) workWrites += call.op == Op::Write && call.name == Work;
    if (config.readChunk > 1) {
      ASSERT_GE(workWrites, 3);
    }
    for (int k = 1; k <= workWrites; ++k) {
      const size_t before = static_cast<size_t>(k - 1) * TextFile::TransferSize;
      const size_t block = std::min(TextFile::TransferSize, result.size() - before);
      cases.push_back({Op::Write, k, before + block / 2});
    }
    // The disk fills up in a piece the system copies back.
    for (int n = 1; n <= counts[Op::Copy]; ++n) cases.push_back({Op::Copy, n, 0, ErrDiskFull});

    std::map<std::pair<Op, int>, std::string> eioSites;
    for (const Case& c : cases) {
      const bool diskFull = c.capacity != 0 || c.err == ErrDiskFull;
      SCOPED_TRACE(std::string(opName(c.op)) + " " + std::to_string(c.nth) + (diskFull ? " (disk full)" : ""));
      const Outcome out = runWith(config, [&](MemoryFileSystem& fs) {
        if (c.capacity) {
          fs.capacity = c.capacity;
        } else {
          fs.failOn(c.op, c.nth, c.err);
        }
      });
      ASSERT_TRUE(out.error);
      const int code = diskFull ? ErrDiskFull : EIO;
      EXPECT_EQ(out.error->code(), code);
      EXPECT_EQ(out.error->offset() & 0xF, static_cast<int>(fileOpOf(c.op)));
      char head[32];
      std::snprintf(head, sizeof head, "Runtime error %03d at ", code);
      ASSERT_EQ(out.line.substr(0, 21), head);
      ASSERT_EQ(out.line.size(), 33u);
      EXPECT_EQ(out.line.substr(30), ".\r\n");
      const std::string site = siteOf(out.line);

      // The run stopped at the failing call: it was the last one asked for,
      // but for the erase of a work file that does not yet hold the whole
      // synced result (its handle released first).
      const size_t at = nthCall(clean.log, c.op, c.nth);
      const bool discards = at > m.createWork && at <= m.syncWork;
      if (discards) {
        ASSERT_EQ(out.log.size(), at + 3);
        EXPECT_EQ(out.log[at + 1].op, Op::Close);
        EXPECT_EQ(out.log[at + 1].name, Work);
        EXPECT_EQ(out.log[at + 2].op, Op::Remove);
        EXPECT_EQ(out.log[at + 2].name, Work);
      } else {
        ASSERT_EQ(out.log.size(), at + 1);
      }
      const std::string& file = clean.log[at].name;

      if (diskFull) {
        EXPECT_EQ(site, eioSites[std::make_pair(c.op, c.nth)]);
      } else {
        eioSites[std::make_pair(c.op, c.nth)] = site;
        auto fixed = FixedLines.find(c.op);
        if (fixed != FixedLines.end()) {
          ASSERT_LE(static_cast<size_t>(c.nth), fixed->second.size());  // counted exactly above
          EXPECT_EQ(out.line, fixed->second[c.nth - 1]);
        } else {
          transferSites.insert(site);
        }
      }
      // One site never stands for two kinds of operation or two files.
      auto [owner, fresh] = siteOwner.emplace(site, std::make_pair(c.op, file));
      EXPECT_TRUE(fresh || owner->second == std::make_pair(c.op, file)) << site << " on " << file;

      // What the two files hold for the step the run reached.
      if (at <= m.createWork) {
        EXPECT_EQ(out.source, original);
        EXPECT_FALSE(out.work);
      } else if (at <= m.syncWork) {
        // The half-made work file is gone.
        EXPECT_EQ(out.source, original);
        EXPECT_FALSE(out.work);
      } else if (at <= m.createSource) {
        EXPECT_EQ(out.source, original);
        EXPECT_EQ(out.work, result);
      } else if (at <= m.syncSource) {
        EXPECT_EQ(out.work, result);
        ASSERT_TRUE(out.source);
        EXPECT_TRUE(startsWith(result, *out.source));
      } else {
        EXPECT_EQ(out.work, result);
        EXPECT_EQ(out.source, result);
      }
      // In every case: the original in the report, or the complete result
      // in the work file, and no other file.
      EXPECT_TRUE(out.source == original || out.work == result);
      for (const std::string& name : out.names) {
        EXPECT_TRUE(name == Source || name == Work || name == Bystander) << name;
      }
    }
  }
  EXPECT_EQ(transferSites, TransferSites);
}

}  // namespace
}  // namespace narrowtab
