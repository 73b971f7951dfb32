// windows.h first: shellapi.h takes its types.
#include <windows.h>
// after it:
#include <shellapi.h>

#include <string>
#include <string_view>

#include "platform/system.h"
#include "platform/win32_command_tail.h"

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

namespace {

std::string utf8Of(const wchar_t* wide, int n) {
  const int len = WideCharToMultiByte(CP_UTF8, 0, wide, n, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(len > 0 ? len : 0), '\0');
  if (len > 0) WideCharToMultiByte(CP_UTF8, 0, wide, n, out.data(), len, nullptr, nullptr);
  return out;
}

}  // namespace

std::vector<std::string> commandArguments(int, char**) {
  int n = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &n);
  std::vector<std::string> args;
  if (wide == nullptr) return args;
  for (int i = 1; i < n; ++i) args.push_back(utf8Of(wide[i], -1).c_str());
  LocalFree(wide);
  return args;
}

std::string temporaryDirectory() {
  wchar_t path[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, path);
  if (n == 0 || n > MAX_PATH) return ".";
  std::string dir = utf8Of(path, static_cast<int>(n));
  while (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
  return dir;
}

std::string errorText(int code) {
  DWORD error = static_cast<DWORD>(code);
  if (code == ErrDiskFull) error = ERROR_DISK_FULL;
  if (code >= ErrCriticalBase && code <= ErrCriticalBase + 12) error = ERROR_WRITE_PROTECT + (code - ErrCriticalBase);
  wchar_t* text = nullptr;
  const DWORD n =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out = n > 0 ? utf8Of(text, static_cast<int>(n)) : "error " + std::to_string(code);
  if (text != nullptr) LocalFree(text);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == '.')) out.pop_back();
  return out;
}

// The process heap keeps what is freed.
void keepFreedMemory() {}

}  // namespace narrowtab
