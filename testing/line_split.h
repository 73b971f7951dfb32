#pragma once

// The lines of a report as the line layer reads them and as it writes them,
// worked out independently of it, for tests and the fuzzer.

#include <optional>
#include <string_view>
#include <vector>

namespace narrowtab::testing {

// The lines a read yields from `bytes`, each as stored before its zero: up
// to CR or CR LF, LF ordinary, Ctrl-Z ending the text, at most MaxLineLen
// bytes, and cut at its first zero byte.
std::vector<std::string_view> linesAsRead(std::string_view bytes);

// The first line that the line layer cannot write back whole: more than
// MaxLineLen bytes in front of its line end, or a zero byte with another byte
// after it (`tooLong` tells which; a line that is both is too long).
struct LineCut {
  size_t lineNo;  // from 1
  bool tooLong;
};
std::optional<LineCut> firstCutLine(std::string_view bytes);

// The lines of a result, each ended by CR LF; none when a line is not so
// ended or holds a CR, a zero byte or Ctrl-Z.
std::optional<std::vector<std::string_view>> linesWritten(std::string_view bytes);

// Every byte of `part` stands in `whole`, in the same order.
bool isSubsequence(std::string_view part, std::string_view whole);

}  // namespace narrowtab::testing
