// Every golden report and every input of the engine's fuzz corpus, run
// through the whole modern invocation in memory by each way a result is
// written: in place (the draft, checked as it is written, and the plan
// behind it), to a file with -o, to standard output with -o -. Every way
// gives the same bytes, the result holds the properties, and a second run
// in place changes nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/modern_options.h"
#include "app/modern_run.h"
#include "layout/property_checker.h"
#include "testing/check_report.h"
#include "testing/memory_file_system.h"

namespace narrowtab {
namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Input {
  std::string name;
  std::string bytes;
  std::string encoding;  // as -e names it
};

// The fuzz corpus's first byte picks the encoding, as the fuzzer reads it.
std::vector<Input> inputs() {
  std::vector<Input> all;
  const fs::path root(NARROWTAB_SOURCE_DIR);
  for (const auto& e : fs::directory_iterator(root / "layout" / "testdata")) {
    const std::string name = e.path().filename().string();
    if (!e.is_regular_file() || name.size() < 4 || name.substr(name.size() - 4) != ".txt" ||
        name.find(".out.") != std::string::npos) {
      continue;
    }
    all.push_back({"layout/testdata/" + name, readBytes(e.path()), "auto"});
  }
  for (const auto& e : fs::directory_iterator(root / "fuzz" / "modern_corpus")) {
    const std::string bytes = readBytes(e.path());
    if (bytes.empty()) continue;
    const auto control = static_cast<uint8_t>(bytes[0]);
    const char* encoding = control % 3 == 0 ? "auto" : control % 3 == 1 ? "cp866" : "utf-8";
    all.push_back({"fuzz/modern_corpus/" + e.path().filename().string(), bytes.substr(1), encoding});
  }
  return all;
}

Encoding encodingNamed(const std::string& name) {
  return name == "cp866" ? Encoding::Cp866 : name == "utf-8" ? Encoding::Utf8 : Encoding::Auto;
}

// One run of the modern invocation over "r.txt" in `files`.
ModernOutcome run(MemoryFileSystem& files, const std::vector<std::string>& args) {
  const ModernCommand command = readModernCommand(args);
  EXPECT_EQ(command.action, ModernCommand::Action::Rewrite) << command.error;
  return runModernArgument(files, command, "r.txt", "tmp");
}

TEST(CorpusRuns, EveryWayGivesTheSameCheckedResultAndASecondRunChangesNothing) {
  const std::vector<Input> all = inputs();
  ASSERT_FALSE(all.empty());
  for (const Input& in : all) {
    SCOPED_TRACE(in.name);
    MemoryFileSystem inPlace;
    inPlace.put("r.txt", in.bytes);
    const ModernOutcome done = run(inPlace, {"-e", in.encoding, "r.txt"});
    ASSERT_FALSE(done.error) << done.error->code();
    // The report's lock was taken, and let go with every file.
    EXPECT_EQ(inPlace.locksTaken(), 1);
    EXPECT_EQ(inPlace.locksHeld(), 0);
    EXPECT_EQ(inPlace.openHandles(), 0);
    const std::string result = *inPlace.get("r.txt");

    MemoryFileSystem toFile;
    toFile.put("r.txt", in.bytes);
    ASSERT_FALSE(run(toFile, {"-e", in.encoding, "-o", "out.txt", "r.txt"}).error);
    EXPECT_EQ(*toFile.get("out.txt"), result) << "-o out.txt";
    EXPECT_EQ(*toFile.get("r.txt"), in.bytes);

    MemoryFileSystem toOutput;
    toOutput.put("r.txt", in.bytes);
    ASSERT_FALSE(run(toOutput, {"-e", in.encoding, "-o", "-", "r.txt"}).error);
    EXPECT_EQ(toOutput.standardOutputBytes(), result) << "-o -";
    EXPECT_EQ(toOutput.locksHeld(), 0);

    const Violation v = checkReport(in.bytes, result, encodingNamed(in.encoding));
    EXPECT_FALSE(v) << "property " << v.property << " at line " << v.line << ": " << v.what;

    ASSERT_FALSE(run(inPlace, {"-e", in.encoding, "r.txt"}).error);
    EXPECT_EQ(*inPlace.get("r.txt"), result) << "a second run changed the result";
    EXPECT_EQ(inPlace.names(), std::vector<std::string>{"r.txt"});
  }
}

}  // namespace
}  // namespace narrowtab
