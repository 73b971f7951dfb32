#include "platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/stop_request.h"

namespace narrowtab {

namespace {

int writeError(int err) { return (err == ENOSPC || err == EDQUOT) ? ErrDiskFull : err; }

}  // namespace

int PosixFileSystem::openRead(const char* name, Handle* handle) {
  int fd = -1;
  do {
    // Non-blocking, so that a FIFO without a writer is refused at once
    // rather than waited on; it changes nothing for a regular file.
    fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  // A directory opens for reading on POSIX but cannot be read as text; refuse
  // it here, as the open itself would on other systems.
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    return err;
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return EISDIR;
  }
  // A pipe, a FIFO, a socket or a device cannot be read again from its first
  // byte, which every run needs.
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return ErrNotRegular;
  }
  *handle = fd;
  return 0;
}

int PosixFileSystem::create(const char* name, CreateMode mode, Handle* handle) {
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
  mode_t perms = 0666;
  if (mode == CreateMode::Exclusive) {
    // O_EXCL with O_CREAT refuses an existing name and never follows a link.
    flags |= O_EXCL | O_NOFOLLOW;
    perms = 0600;
  } else if (mode == CreateMode::Truncate) {
    flags |= O_TRUNC;
  }
  int fd = -1;
  do {
    fd = ::open(name, flags, perms);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  *handle = fd;
  return 0;
}

int PosixFileSystem::read(Handle handle, uint8_t* buf, size_t cap, size_t* got) {
  ssize_t n = 0;
  do {
    n = ::read(static_cast<int>(handle), buf, cap);
  } while (n < 0 && errno == EINTR && !stopRequested());
  if (n < 0) return errno;
  *got = static_cast<size_t>(n);
  return 0;
}

int PosixFileSystem::write(Handle handle, const uint8_t* buf, size_t n) {
  while (n > 0) {
    ssize_t put = ::write(static_cast<int>(handle), buf, n);
    if (put < 0) {
      if (errno == EINTR) continue;
      return writeError(errno);
    }
    if (put == 0) return ErrDiskFull;
    buf += put;
    n -= static_cast<size_t>(put);
  }
  return 0;
}

int PosixFileSystem::sync(Handle handle) {
  if (::fsync(static_cast<int>(handle)) != 0) return writeError(errno);
  return 0;
}

int PosixFileSystem::setSize(Handle handle, uint64_t size) {
  if (size > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) return EFBIG;
  int rc = 0;
  do {
    rc = ::ftruncate(static_cast<int>(handle), static_cast<off_t>(size));
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) return writeError(errno);
  return 0;
}

// A failure here is no failure of the writes; the sync still decides.
void PosixFileSystem::startWriteback([[maybe_unused]] Handle handle) {
#ifdef SYNC_FILE_RANGE_WRITE
  ::sync_file_range(static_cast<int>(handle), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

int PosixFileSystem::copyRange([[maybe_unused]] Handle from, [[maybe_unused]] Handle to, [[maybe_unused]] size_t n,
                               [[maybe_unused]] bool first, [[maybe_unused]] size_t* copied) {
#ifdef __linux__
  ssize_t got = 0;
  do {
    got = ::copy_file_range(static_cast<int>(from), nullptr, static_cast<int>(to), nullptr, n, 0);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    // What a kernel, a file system or a pair of files without this copy
    // answers before it copies anything.
    const bool unsupported = errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL;
    if (first && unsupported) return ErrNoKernelCopy;
    return writeError(errno);
  }
  *copied = static_cast<size_t>(got);
  return 0;
#else
  return ErrNoKernelCopy;
#endif
}

int PosixFileSystem::close(Handle handle) {
  // A close interrupted by a signal has still released the descriptor on
  // Linux, so it is not retried.
  if (::close(static_cast<int>(handle)) != 0 && errno != EINTR) return writeError(errno);
  return 0;
}

int PosixFileSystem::remove(const char* name) {
  if (::unlink(name) != 0) return errno;
  return 0;
}

// mkostemp makes the file with O_EXCL, mode 0600, and so never follows a link.
int PosixFileSystem::createUnique(std::string& name, Handle* handle) {
  std::vector<char> path(name.begin(), name.end());
  path.push_back('\0');
  int fd = -1;
  do {
    fd = ::mkostemp(path.data(), O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  name.assign(path.data());
  *handle = fd;
  return 0;
}

int PosixFileSystem::rename(const char* from, const char* to) {
  if (::rename(from, to) != 0) return errno;
  return 0;
}

bool PosixFileSystem::sameFile(const char* a, const char* b) {
  struct stat sa;
  struct stat sb;
  if (::stat(a, &sa) != 0 || ::stat(b, &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

FileKind PosixFileSystem::kindOf(const char* name) {
  struct stat st;
  if (::stat(name, &st) != 0) return FileKind::Absent;
  if (S_ISREG(st.st_mode)) return FileKind::Regular;
  if (S_ISDIR(st.st_mode)) return FileKind::Directory;
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return FileKind::Pipe;
  return FileKind::Other;
}

int PosixFileSystem::listDirectory(const char* name, std::vector<DirectoryEntry>& entries) {
  DIR* dir = ::opendir(name);
  if (!dir) return errno;
  entries.clear();
  errno = 0;
  while (const dirent* e = ::readdir(dir)) {
    const std::string entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    struct stat st;
    const std::string path = std::string(name) + "/" + entry;
    DirectoryEntry d{entry, false, false};
    if (::lstat(path.c_str(), &st) == 0) {
      d.directory = S_ISDIR(st.st_mode);
      d.regular = S_ISREG(st.st_mode);
    }
    entries.push_back(std::move(d));
    errno = 0;
  }
  const int err = errno;
  ::closedir(dir);
  return err;
}

int PosixFileSystem::openStream(const char* name, Handle* handle) {
  int fd = -1;
  do {
    fd = ::open(name, O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR && !stopRequested());
  if (fd < 0) return errno == EINTR ? ErrInterrupted : errno;
  *handle = fd;
  return 0;
}

int PosixFileSystem::followLinks(const char* name, std::string& reached) {
  struct stat st;
  if (::lstat(name, &st) != 0 || !S_ISLNK(st.st_mode)) {
    reached = name;
    return 0;
  }
  char* real = ::realpath(name, nullptr);
  if (!real) return errno;
  reached = real;
  std::free(real);
  return 0;
}

int PosixFileSystem::copyMode(const char* like, Handle handle) {
  struct stat st;
  mode_t mode = 0;
  if (::stat(like, &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    // The umask can only be read by setting it; it is put back at once.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(static_cast<int>(handle), mode) != 0) return errno;
  return 0;
}

FileSystem::Handle PosixFileSystem::standardOutput() { return STDOUT_FILENO; }

FileSystem::Handle PosixFileSystem::standardInput() { return STDIN_FILENO; }

// flock locks the open file, so every path and link to the report shares
// it, and the copy back, which keeps the report's inode, keeps it too.
int PosixFileSystem::lock(const char* name, Handle* lock) {
  int fd = -1;
  do {
    fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR && !stopRequested());
  if (fd < 0) return errno;
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR || stopRequested()) {
      const int err = errno == EINTR ? ErrInterrupted : errno;
      ::close(fd);
      return err;
    }
  }
  *lock = fd;
  return 0;
}

void PosixFileSystem::unlock(Handle lock) { ::close(static_cast<int>(lock)); }

bool PosixFileSystem::stopRequested() { return !held_ && narrowtab::stopRequested(); }

}  // namespace narrowtab
