#pragma once

// A whole run in memory: a memory file system holding one report named
// "in.txt", and the run state a run of the entry point owns.

#include <memory>
#include <string>

#include "app/run_state.h"
#include "testing/memory_file_system.h"

namespace narrowtab::testing {

struct RunFixture {
  explicit RunFixture(std::string report) : run(std::make_unique<RunState>(fs)) { fs.put("in.txt", std::move(report)); }
  MemoryFileSystem fs;
  std::unique_ptr<RunState> run;
};

}  // namespace narrowtab::testing
