#include <windows.h>

#include <string>
#include <string_view>

#include "platform/win32_command_tail.h"
#include "platform/system.h"

namespace narrowtab {

// The C runtime's argv would take quotes away and join a quoted name with a
// blank in it, so the split is done here on the raw line, and the name is
// passed on as UTF-8, which the file services turn back into the wide name.
CommandArgument firstCommandArgument(int, char**) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t));
  const std::u16string_view line(reinterpret_cast<const char16_t*>(GetCommandLineW()));
  const std::u16string_view first = firstArgumentOfCommandLine(line);
  if (first.empty()) return {};
  const std::u16string_view rest = line.substr(static_cast<size_t>(first.data() - line.data()) + first.size());
  bool alone = true;
  for (char16_t c : rest) alone = alone && c <= 0x20;
  const wchar_t* wide = reinterpret_cast<const wchar_t*>(first.data());
  const int wideLen = static_cast<int>(first.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide, wideLen, nullptr, 0, nullptr, nullptr);
  CommandArgument argument{true, std::string(static_cast<size_t>(n), '\0'), alone};
  WideCharToMultiByte(CP_UTF8, 0, wide, wideLen, argument.name.data(), n, nullptr, nullptr);
  return argument;
}

}  // namespace narrowtab
