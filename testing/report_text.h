#pragma once

// Helpers for tests: report text written in UTF-8 in the test source and
// turned into the CP866 bytes the tool reads.

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "app/run_state.h"
#include "io/line_buffer.h"
#include "platform/memory_file_system.h"
#include "table/table.h"

namespace narrowtab::testing {

// UTF-8 text as CP866 bytes; every character must exist in CP866.
std::string cp866(std::string_view utf8);
// CP866 bytes as UTF-8, for readable failure messages.
std::string utf8(std::string_view cp866);
// Each line converted to CP866 and ended by CR LF.
std::string crlfLines(std::initializer_list<std::string_view> lines);

// A line buffer holding `bytes` then a zero, the rest zero.
LineBuf lineBufOf(std::string_view bytes);
// The bytes of `buf` in front of its first zero.
std::string textOf(const LineBuf& buf);

// One letter per column 0 to rightCol of a grid row: T Text, B Blank,
// D Divider, X Cut.
std::string rowLetters(const CellGrid& grid, uint16_t row, uint16_t rightCol);
// Sets a grid row from such letters, from column 0.
void setRow(CellGrid& grid, uint16_t row, std::string_view letters);

// A memory file system holding one report, and a run state over it, with the
// report named "in.txt".
struct Fixture {
  explicit Fixture(std::string report);
  MemoryFileSystem fs;
  std::unique_ptr<RunState> run;
  // Opens the report and runs the analysis passes up to and including
  // verifyTableBody; false when no table was found.
  bool analyse();
};

}  // namespace narrowtab::testing
