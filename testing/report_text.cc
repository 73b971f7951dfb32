#include "testing/report_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "io/sites.h"
#include "rewrite/compact_line.h"
#include "rewrite/output_pass.h"
#include "table/cell_grid.h"
#include "table/cut_chains.h"
#include "table/locate_table.h"
#include "table/verify_body.h"

namespace narrowtab::testing {

namespace {

constexpr char32_t High[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C,
    0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429,
    0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436,
    0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, 0x0401, 0x0451, 0x0404, 0x0454, 0x0407,
    0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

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
    size_t k = 0;
    while (k < 128 && High[k] != c) ++k;
    if (k == 128) throw std::invalid_argument("character not in CP866");
    out += static_cast<char>(0x80 + k);
  }
  return out;
}

std::string utf8(std::string_view in) {
  std::string out;
  for (char ch : in) {
    const auto b = static_cast<unsigned char>(ch);
    appendUtf8(out, b < 0x80 ? char32_t{b} : High[b - 0x80]);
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
  const size_t lineSize = block.size() / 1000;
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
  LineBuf buf{};
  for (size_t i = 0; i < bytes.size() && i < MaxLineLen; ++i) buf[i] = static_cast<uint8_t>(bytes[i]);
  return buf;
}

std::string textOf(const LineBuf& buf) {
  return std::string(reinterpret_cast<const char*>(buf.data()), lineLength(buf));
}

std::string rowLetters(const CellGrid& grid, uint16_t row, uint16_t rightCol) {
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
  geometry.cutCount = countCutChains(grid, geometry);
  TextFile work(fs);
  work.setFileName("out.txt");
  open();
  work.openForWriting(sites::CreateWork, CreateMode::Exclusive);
  LineBuf outBuf{};
  auto kept = std::make_unique<KeptColumns>();
  writeWorkFile(source, work, grid, geometry, lineBuf, outBuf, *kept);
  work.closeFile(sites::CloseSource);
  return fs.get("out.txt").value_or("");
}

}  // namespace narrowtab::testing
