#pragma once

// Helpers for tests: report text written in UTF-8 in the test source and
// turned into the CP866 bytes the tool reads.

#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "io/line_buffer.h"
#include "io/text_file.h"
#include "table/table.h"
#include "testing/memory_file_system.h"

namespace narrowtab::testing {

// UTF-8 text as CP866 bytes; every character must exist in CP866.
std::string cp866(std::string_view utf8);
// CP866 bytes as UTF-8, for readable failure messages.
std::string utf8(std::string_view cp866);
// Each line converted to CP866 and ended by CR LF.
std::string crlfLines(std::initializer_list<std::string_view> lines);

// A CP866 accounts report as a bank's program prints it: a centred title, an
// empty line, a three-column table with a one-line header, `bodyLines` body
// lines (the numbers repeat every 1000 lines), the bottom border, an empty
// line and a signature. Written in blocks, so that reports of hundreds of
// megabytes go straight to a file.
void writeAccountsReport(std::ostream& out, int bodyLines);
std::string accountsReport(int bodyLines);

// A line buffer holding `bytes` then a zero, the rest zero.
LineBuf lineBufOf(std::string_view bytes);
// The bytes of `buf` in front of its first zero.
std::string textOf(const LineBuf& buf);

// One letter per column 0 to rightCol of a grid row: T Text, B Blank,
// D Divider, X Cut.
std::string rowLetters(const CellGrid& grid, uint16_t row, uint16_t rightCol);
// Sets a grid row from such letters, from column 0.
void setRow(CellGrid& grid, uint16_t row, std::string_view letters);

// A memory file system holding one report named "in.txt", and what the
// analysis passes work on, as a run owns them.
struct Fixture {
  explicit Fixture(std::string report);
  MemoryFileSystem fs;
  TextFile source{fs};
  LineBuf lineBuf{};
  CellGrid grid;
  TableGeometry geometry;

  // Opens the report for reading from its first line.
  void open();
  // Opens the report and locates its table; false when there is none.
  bool locate();
  // Opens the report, locates its table and builds the grid.
  bool buildGrid();
  // Opens the report and runs the analysis passes up to and including
  // verifyTableBody; false when no table was found.
  bool analyse();
  // After analyse(): rewinds the report, runs the output pass into the work
  // file "out.txt" and returns what it holds.
  std::string writeResult();
};

}  // namespace narrowtab::testing
