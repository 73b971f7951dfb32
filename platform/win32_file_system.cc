#include "platform/win32_file_system.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <limits>
#include <random>
#include <string>

#include "platform/stop_request.h"

namespace narrowtab {

namespace {

// The largest transfer one ReadFile or WriteFile call is asked for.
constexpr size_t MaxTransfer = 1u << 30;

HANDLE toHandle(FileSystem::Handle h) { return reinterpret_cast<HANDLE>(h); }

int lastError(bool writing) { return runErrorNumber(GetLastError(), writing); }

// The wide form of a UTF-8 name; false when it is not UTF-8.
bool wideName(const char* name, std::wstring* out) {
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, nullptr, 0);
  if (n <= 0) return false;
  out->assign(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, out->data(), n);
  return true;
}

int openFile(const char* name, DWORD access, DWORD share, DWORD disposition, FileSystem::Handle* handle) {
  std::wstring wide;
  if (!wideName(name, &wide)) return ERROR_NO_UNICODE_TRANSLATION;
  const HANDLE h = CreateFileW(wide.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return lastError(false);
  *handle = reinterpret_cast<FileSystem::Handle>(h);
  return 0;
}

}  // namespace

int runErrorNumber(unsigned long error, bool writing) {
  if (error >= ERROR_WRITE_PROTECT && error <= ERROR_GEN_FAILURE) {
    return ErrCriticalBase + static_cast<int>(error - ERROR_WRITE_PROTECT);
  }
  if (writing && (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL)) return ErrDiskFull;
  return static_cast<int>(error);
}

Win32FileSystem::Win32FileSystem() {
  // A device error, such as a drive without its medium, fails the call
  // instead of asking the user what to do.
  SetErrorMode(SetErrorMode(0) | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

// FILE_SHARE_DELETE on every handle that reads lets the run erase the work
// file while it is still open; a directory fails with ERROR_ACCESS_DENIED.
// A device or a pipe (NUL, CON, a named pipe) cannot be read again from its
// first byte, which every run needs: refused with ERROR_BAD_FILE_TYPE.
int Win32FileSystem::openRead(const char* name, Handle* handle) {
  Handle h = 0;
  if (int err = openFile(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, OPEN_EXISTING, &h)) return err;
  if (GetFileType(toHandle(h)) != FILE_TYPE_DISK) {
    CloseHandle(toHandle(h));
    return ERROR_BAD_FILE_TYPE;
  }
  *handle = h;
  return 0;
}

// Exclusive: CREATE_NEW fails with ERROR_FILE_EXISTS if anything of that name
// is there, a link included. Truncate: the file is opened, or made, and
// emptied, so that it keeps its attributes, security, hard links and a
// symbolic link's target, and a hidden file is no obstacle. Overwrite: the
// same, left as it is.
int Win32FileSystem::create(const char* name, CreateMode mode, Handle* handle) {
  const DWORD disposition = mode == CreateMode::Exclusive ? CREATE_NEW : OPEN_ALWAYS;
  Handle h = 0;
  if (int err = openFile(name, GENERIC_WRITE, FILE_SHARE_READ, disposition, &h)) return err;
  if (mode == CreateMode::Truncate && !SetEndOfFile(toHandle(h))) {
    const int err = lastError(true);
    CloseHandle(toHandle(h));
    return err;
  }
  *handle = h;
  return 0;
}

int Win32FileSystem::read(Handle handle, uint8_t* buf, size_t cap, size_t* got) {
  DWORD n = 0;
  if (!ReadFile(toHandle(handle), buf, static_cast<DWORD>(std::min(cap, MaxTransfer)), &n, nullptr)) {
    return lastError(false);
  }
  *got = n;
  return 0;
}

int Win32FileSystem::write(Handle handle, const uint8_t* buf, size_t n) {
  while (n > 0) {
    const DWORD ask = static_cast<DWORD>(std::min(n, MaxTransfer));
    DWORD put = 0;
    if (!WriteFile(toHandle(handle), buf, ask, &put, nullptr)) return lastError(true);
    if (put < ask) return ErrDiskFull;
    buf += put;
    n -= put;
  }
  return 0;
}

int Win32FileSystem::sync(Handle handle) {
  if (!FlushFileBuffers(toHandle(handle))) return lastError(true);
  return 0;
}

// The end of the file is set where its position is, so the position goes
// there and back.
int Win32FileSystem::setSize(Handle handle, uint64_t size) {
  if (size > static_cast<uint64_t>(std::numeric_limits<LONGLONG>::max())) return ERROR_INVALID_PARAMETER;
  LARGE_INTEGER here{}, zero{}, end{};
  end.QuadPart = static_cast<LONGLONG>(size);
  if (!SetFilePointerEx(toHandle(handle), zero, &here, FILE_CURRENT) ||
      !SetFilePointerEx(toHandle(handle), end, nullptr, FILE_BEGIN) || !SetEndOfFile(toHandle(handle)) ||
      !SetFilePointerEx(toHandle(handle), here, nullptr, FILE_BEGIN)) {
    return lastError(true);
  }
  return 0;
}

// Windows copies the report back line by line.
int Win32FileSystem::copyRange(Handle, Handle, size_t, bool, size_t*) { return ErrNoKernelCopy; }

int Win32FileSystem::close(Handle handle) {
  if (!CloseHandle(toHandle(handle))) return lastError(true);
  return 0;
}

int Win32FileSystem::remove(const char* name) {
  std::wstring wide;
  if (!wideName(name, &wide)) return ERROR_NO_UNICODE_TRANSLATION;
  if (!DeleteFileW(wide.c_str())) return lastError(false);
  return 0;
}

// CREATE_NEW refuses an existing name, a link included; another name is
// drawn until one is free.
int Win32FileSystem::createUnique(std::string& name, Handle* handle) {
  static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  if (name.size() < 6) return ERROR_INVALID_NAME;
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (size_t i = name.size() - 6; i < name.size(); ++i) name[i] = Alphabet[random() % (sizeof Alphabet - 1)];
    const int err = openFile(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW, handle);
    if (err != ERROR_FILE_EXISTS) return err;
  }
  return ERROR_FILE_EXISTS;
}

int Win32FileSystem::rename(const char* from, const char* to) {
  std::wstring wideFrom;
  std::wstring wideTo;
  if (!wideName(from, &wideFrom) || !wideName(to, &wideTo)) return ERROR_NO_UNICODE_TRANSLATION;
  if (!MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return lastError(false);
  }
  return 0;
}

// A reparse point (a symbolic link, a junction) is neither a directory nor a
// regular file here, so that a walk does not follow it.
int Win32FileSystem::listDirectory(const char* name, std::vector<DirectoryEntry>& entries) {
  std::wstring pattern;
  if (!wideName((std::string(name) + "\\*").c_str(), &pattern)) return ERROR_NO_UNICODE_TRANSLATION;
  WIN32_FIND_DATAW found;
  const HANDLE h = FindFirstFileW(pattern.c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return lastError(false);
  entries.clear();
  do {
    const std::wstring wide = found.cFileName;
    if (wide == L"." || wide == L"..") continue;
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string entry(static_cast<size_t>(n > 0 ? n - 1 : 0), '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, entry.data(), n, nullptr, nullptr);
    const DWORD a = found.dwFileAttributes;
    const bool link = (a & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    entries.push_back({entry, !link && (a & FILE_ATTRIBUTE_DIRECTORY) != 0,
                       !link && (a & FILE_ATTRIBUTE_DIRECTORY) == 0 && (a & FILE_ATTRIBUTE_DEVICE) == 0});
  } while (FindNextFileW(h, &found));
  const DWORD last = GetLastError();
  FindClose(h);
  return last == ERROR_NO_MORE_FILES ? 0 : runErrorNumber(last, false);
}

int Win32FileSystem::openStream(const char* name, Handle* handle) {
  return openFile(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, handle);
}

// A device (NUL, CON, a pipe) is what the system says of a handle to it.
FileKind Win32FileSystem::kindOf(const char* name) {
  Handle h = 0;
  if (openFile(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING, &h) != 0) {
    return FileKind::Absent;
  }
  FileKind kind = GetFileType(toHandle(h)) == FILE_TYPE_PIPE ? FileKind::Pipe : FileKind::Other;
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(toHandle(h)) == FILE_TYPE_DISK && GetFileInformationByHandle(toHandle(h), &info)) {
    kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Directory : FileKind::Regular;
  }
  CloseHandle(toHandle(h));
  return kind;
}

bool Win32FileSystem::sameFile(const char* a, const char* b) {
  BY_HANDLE_FILE_INFORMATION info[2];
  const char* names[2] = {a, b};
  for (int i = 0; i < 2; ++i) {
    Handle h = 0;
    if (openFile(names[i], 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING, &h) != 0) {
      return false;
    }
    const BOOL ok = GetFileInformationByHandle(toHandle(h), &info[i]);
    CloseHandle(toHandle(h));
    if (!ok) return false;
  }
  return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
         info[0].nFileIndexHigh == info[1].nFileIndexHigh && info[0].nFileIndexLow == info[1].nFileIndexLow;
}

// Windows keeps no permission bits of this kind: a new file takes its
// directory's access control.
int Win32FileSystem::copyMode(const char*, Handle) { return 0; }

FileSystem::Handle Win32FileSystem::standardOutput() {
  return reinterpret_cast<Handle>(GetStdHandle(STD_OUTPUT_HANDLE));
}

FileSystem::Handle Win32FileSystem::standardInput() { return reinterpret_cast<Handle>(GetStdHandle(STD_INPUT_HANDLE)); }

// A byte-range lock on Windows would keep out the run's own writes through
// other handles, so the lock is a named mutex that every process sees, named
// after the file's identity (its volume and file index), so that every path
// and link to the report shares it.
int Win32FileSystem::lock(const char* name, Handle* lock) {
  Handle h = 0;
  if (int err = openFile(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING, &h)) {
    return err;
  }
  BY_HANDLE_FILE_INFORMATION info;
  const BOOL ok = GetFileInformationByHandle(toHandle(h), &info);
  const int infoError = ok ? 0 : lastError(false);
  CloseHandle(toHandle(h));
  if (!ok) return infoError;
  wchar_t mutexName[96];
  swprintf(mutexName, 96, L"Local\\narrowtab-%08lx-%08lx%08lx", info.dwVolumeSerialNumber, info.nFileIndexHigh,
           info.nFileIndexLow);
  const HANDLE mutex = CreateMutexW(nullptr, FALSE, mutexName);
  if (mutex == nullptr) return lastError(false);
  for (;;) {
    const DWORD waited = WaitForSingleObject(mutex, 200);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) break;
    if (waited != WAIT_TIMEOUT || stopRequested()) {
      CloseHandle(mutex);
      return waited == WAIT_TIMEOUT ? ErrInterrupted : lastError(false);
    }
  }
  *lock = reinterpret_cast<Handle>(mutex);
  return 0;
}

void Win32FileSystem::unlock(Handle lock) {
  ReleaseMutex(toHandle(lock));
  CloseHandle(toHandle(lock));
}

bool Win32FileSystem::stopRequested() { return !held_ && narrowtab::stopRequested(); }

}  // namespace narrowtab
