#include "platform/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace narrowtab {

namespace {

int writeError(int err) {
  return (err == ENOSPC || err == EDQUOT) ? ErrDiskFull : err;
}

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
  } else {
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
  } while (n < 0 && errno == EINTR);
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

}  // namespace narrowtab
