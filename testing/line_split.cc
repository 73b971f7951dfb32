/*
 * Splits a text held in memory into lines by two sets of rules. The reading side is lenient: the
 * text stops at the first Ctrl-Z, a CR ends a line with or without an LF, and bytes after the last
 * CR still form a line. The writing side is strict: one ill-formed line rejects the whole text.
 * The views returned point into the caller's bytes, which must outlive them.
 */
#include "testing/line_split.h"

#include "io/line_buffer.h"

namespace narrowtab::testing {

std::vector<std::string_view> linesAsRead(std::string_view bytes) {
  const size_t ctrlZ = bytes.find('\x1A');
  if (ctrlZ != std::string_view::npos) bytes = bytes.substr(0, ctrlZ);
  std::vector<std::string_view> lines;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\r', pos);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(pos, end - pos).substr(0, MaxLineLen);
    line = line.substr(0, line.find('\0'));
    lines.push_back(line);
    pos = end + 1;
    // An LF is skipped only straight after a CR: "a\r\nb\nc" gives "a" and "b\nc".
    if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
  }
  return lines;
}

std::optional<LineCut> firstCutLine(std::string_view bytes) {
  const size_t ctrlZ = bytes.find('\x1A');
  if (ctrlZ != std::string_view::npos) bytes = bytes.substr(0, ctrlZ);
  size_t pos = 0;
  for (size_t lineNo = 1; pos < bytes.size(); ++lineNo) {
    size_t end = bytes.find('\r', pos);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view line = bytes.substr(pos, end - pos);
    if (line.size() > MaxLineLen) return LineCut{lineNo, true};
    const size_t zero = line.find('\0');
    // Zeros that run to the end of the line lose nothing: "ab\0\0" passes, "ab\0c" counts as cut.
    if (zero != std::string_view::npos && line.find_first_not_of('\0', zero) != std::string_view::npos) {
      return LineCut{lineNo, false};
    }
    pos = end + 1;
    if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
  }
  return std::nullopt;
}

std::optional<std::vector<std::string_view>> linesWritten(std::string_view bytes) {
  std::vector<std::string_view> lines;
  size_t pos = 0;
  while (pos < bytes.size()) {
    const size_t cr = bytes.find('\r', pos);
    if (cr == std::string_view::npos || cr + 1 >= bytes.size() || bytes[cr + 1] != '\n') return std::nullopt;
    const std::string_view line = bytes.substr(pos, cr - pos);
    if (line.find('\0') != std::string_view::npos || line.find('\x1A') != std::string_view::npos) return std::nullopt;
    lines.push_back(line);
    pos = cr + 2;
  }
  return lines;
}

bool isSubsequence(std::string_view part, std::string_view whole) {
  size_t j = 0;
  for (char c : whole) {
    // Taking the earliest match leaves the most of `whole` for the bytes still to come.
    if (j < part.size() && part[j] == c) ++j;
  }
  return j == part.size();
}

}  // namespace narrowtab::testing
