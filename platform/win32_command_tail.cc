/*
 * One forward scan passes the program's name, the separators and the argument, and returns a view
 * into the caller's text.
 */
#include "platform/win32_command_tail.h"

namespace narrowtab {

std::u16string_view firstArgumentOfCommandLine(std::u16string_view line) {
  size_t i = 0;
  bool quoted = false;
  while (i < line.size() && line[i] != u'\0' && (quoted || (line[i] != u' ' && line[i] != u'\t'))) {
    // A quote left open runs to the line's end, which leaves no argument.
    if (line[i] == u'"') quoted = !quoted;
    ++i;
  }
  while (i < line.size() && line[i] != u'\0' && line[i] <= u' ') ++i;
  const size_t start = i;
  while (i < line.size() && line[i] > u' ') ++i;
  return line.substr(start, i - start);
}

}  // namespace narrowtab
