/*
 * Turns readable UTF-8 into the CP866 bytes that the passes read, and turns their results back
 * into text that a test can compare. The fixture puts one report into a memory file system and
 * takes it through the passes in order: locate the table, build the grid, trace the cuts, verify
 * the body, write the result. Each stage runs the ones before it and stops with false when no
 * table is found. The stages share the source, the line buffer, the geometry and the grid, so a
 * test can look at them or change them in between.
 */
#include "testing/report_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "io/sites.h"
#include "platform/cp866.h"
#include "rewrite/compact_line.h"
#include "rewrite/output_pass.h"
#include "table/cell_grid.h"
#include "table/cut_chains.h"
#include "table/locate_table.h"
#include "table/verify_body.h"

namespace narrowtab::testing {

namespace {

// Writes three bytes at most, which is enough for values up to 0xFFFF. U+2502, for example,
// becomes E2 94 82.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string cp866(std::string_view in) {
  std::string out;
  for (size_t i = 0; i < in.size();) {
    const auto b = static_cast<unsigned char>(in[i]);
    char32_t c;
    size_t len;
    if (b < 0x80) {
      c = b;
      len = 1;
    } else if ((b & 0xE0) == 0xC0 && i + 1 < in.size()) {
      // The lead byte gives the upper bits and each following byte gives six more: D0 9A is 0x10
      // << 6 | 0x1A = U+041A.
      c = ((b & 0x1F) << 6) | (in[i + 1] & 0x3F);
      len = 2;
    } else if ((b & 0xF0) == 0xE0 && i + 2 < in.size()) {
      c = ((b & 0x0F) << 12) | ((in[i + 1] & 0x3F) << 6) | (in[i + 2] & 0x3F);
      len = 3;
    } else {
      throw std::invalid_argument("not UTF-8 text");
    }
    i += len;
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    // CP866 matches ASCII below 0x80, so only the upper half is searched; U+041A is found at 0x8A.
    unsigned k = 0x80;
    while (k < 0x100 && cp866ToUnicode(static_cast<uint8_t>(k)) != c) ++k;
    if (k == 0x100) throw std::invalid_argument("character not in CP866");
    out += static_cast<char>(k);
  }
  return out;
}

std::string utf8(std::string_view in) {
  std::string out;
  for (char ch : in) {
    const auto b = static_cast<unsigned char>(ch);
    appendUtf8(out, cp866ToUnicode(b));
  }
  return out;
}

std::string crlfLines(std::initializer_list<std::string_view> lines) {
  std::string out;
  for (std::string_view line : lines) out += cp866(line) + "\r\n";
  return out;
}

void writeAccountsReport(std::ostream& out, int bodyLines) {
  std::string block;
  char line[160];
  for (int i = 0; i < 1000; ++i) {
    std::snprintf(line, sizeof line, "│ %6d │ Клиент %-8d  │ %10d.%02d │\r\n", 40000 + i, i, i * 37, i % 100);
    block += cp866(line);
  }
  out << cp866(
      "          Ведомость по счетам\r\n\r\n┌────────┬──────────────────┬──────────────┐\r\n"
      "│  Счет  │   Наименование   │   Остаток    │\r\n├────────┼──────────────────┼──────────────┤\r\n");
  // Holds because each row has the same length: the numbers fit their padded fields for every i
  // below 1000, and each character is one byte once converted.
  const size_t lineSize = block.size() / 1000;
  // 2500 lines go out as 1000, 1000 and 500; a count of zero or less writes no body at all.
  for (int left = bodyLines; left > 0; left -= 1000) {
    out.write(block.data(), static_cast<std::streamsize>(lineSize * static_cast<size_t>(std::min(left, 1000))));
  }
  out << cp866("└────────┴──────────────────┴──────────────┘\r\n\r\n   Исполнитель      Петров П.П.\r\n");
}

std::string accountsReport(int bodyLines) {
  std::ostringstream out;
  writeAccountsReport(out, bodyLines);
  return out.str();
}

LineBuf lineBufOf(std::string_view bytes) {
  // Zeroed first, so that whatever the copy doesn't reach reads as zero; bytes from MaxLineLen on
  // are dropped.
  LineBuf buf{};
  for (size_t i = 0; i < bytes.size() && i < MaxLineLen; ++i) buf[i] = static_cast<uint8_t>(bytes[i]);
  return buf;
}

std::string textOf(const LineBuf& buf) {
  return std::string(reinterpret_cast<const char*>(buf.data()), lineLength(buf));
}

std::string rowLetters(const CellGrid& grid, uint16_t row, uint16_t rightCol) {
  // Indexed by the numeric value of CellClass, so the order here must follow that of the
  // enumerators.
  static constexpr char Letters[] = {'T', 'B', 'D', 'X'};
  std::string out;
  for (uint16_t col = 0; col <= rightCol; ++col) out += Letters[static_cast<int>(grid.at(col, row))];
  return out;
}

void setRow(CellGrid& grid, uint16_t row, std::string_view letters) {
  for (size_t col = 0; col < letters.size(); ++col) {
    CellClass c = CellClass::Text;
    switch (letters[col]) {
      case 'B':
        c = CellClass::Blank;
        break;
      case 'D':
        c = CellClass::Divider;
        break;
      case 'X':
        c = CellClass::Cut;
        break;
      // T and any letter not listed above leave the cell as Text.
      default:
        break;
    }
    grid.set(static_cast<uint16_t>(col), row, c);
  }
}

Fixture::Fixture(std::string report) { fs.put("in.txt", std::move(report)); }

void Fixture::open() {
  source.setFileName("in.txt");
  source.openForReading(sites::OpenSource);
}

bool Fixture::locate() {
  open();
  return locateTable(source, lineBuf, geometry);
}

bool Fixture::buildGrid() {
  if (!locate()) return false;
  buildCellGrid(source, lineBuf, geometry, grid);
  return true;
}

bool Fixture::analyse() {
  if (!buildGrid()) return false;
  traceCutChains(grid, geometry);
  verifyTableBody(source, lineBuf, geometry, grid);
  return true;
}

std::string Fixture::writeResult() {
  // Counted here and not in analyse(), so that changes a test makes to the grid after the analysis
  // are included.
  geometry.cutCount = countCutChains(grid, geometry);
  TextFile work(fs);
  work.setFileName("out.txt");
  // Opens the report again because the analysis has already read through it, and the output pass
  // starts from the first line.
  open();
  work.openForWriting(sites::CreateWork, CreateMode::Exclusive);
  LineBuf outBuf{};
  auto kept = std::make_unique<KeptColumns>();
  writeWorkFile(source, work, grid, geometry, lineBuf, outBuf, *kept);
  work.closeFile(sites::CloseSource);
  return fs.get("out.txt").value_or("");
}

}  // namespace narrowtab::testing
