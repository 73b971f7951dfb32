#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace narrowtab {

// Error number of a write that stored fewer bytes than it was handed or that
// failed for lack of space.
inline constexpr int ErrDiskFull = 101;

// Error number of an open for reading of anything but a regular file or a
// directory (a pipe, a FIFO, a socket, a device): ESPIPE, "illegal seek", as
// such a file cannot be read again from its start. POSIX's number; Windows
// refuses with its own ERROR_BAD_FILE_TYPE.
inline constexpr int ErrNotRegular = 29;

// Error number of an open of a name that reaches nothing: ENOENT's number,
// and Windows's ERROR_FILE_NOT_FOUND.
inline constexpr int ErrNoSuchFile = 2;

// Error number of a file that is to be written but is a directory: EISDIR's
// number, POSIX's; kindOf tells a directory only where the system has it.
inline constexpr int ErrIsDirectory = 21;

// Error number of a file service refused because the user asked the run to
// stop (Ctrl-C, SIGTERM, SIGHUP): EINTR's number on both systems.
inline constexpr int ErrInterrupted = 4;

// What copyRange returns when the system cannot copy between the two files
// itself: no system's error number.
inline constexpr int ErrNoKernelCopy = -1;

// Error number of a copy inside the system that ended before the bytes it
// was asked for: EIO's number, as on POSIX, where alone such copies run.
inline constexpr int ErrShortCopy = 5;

// Bytes a writer hands over between two starts of the disk's writeback
// (startWriteback), so that the sync at the end of a large file finds little
// left to do.
inline constexpr size_t WritebackStep = size_t{8} << 20;

enum class CreateMode : uint8_t {
  // Create the file, or empty it keeping its owner, mode, links and a
  // symbolic link's target.
  Truncate,
  // Create a new file readable only by its owner; fail with the system's
  // "exists" number if anything of that name is there, a link included.
  Exclusive,
  // Create the file, or open it as it is, for writing from its first byte:
  // its bytes stay until they are written over or setSize cuts them, and it
  // keeps its owner, mode, links and a symbolic link's target.
  Overwrite,
};

// What a name reaches, a symbolic link followed.
enum class FileKind : uint8_t {
  Absent,  // nothing, or a dangling link
  Regular,
  Directory,
  Pipe,   // a FIFO or a socket: bytes that can be read once
  Other,  // a device, a terminal
};

// One name in a directory, its symbolic links not followed.
struct DirectoryEntry {
  std::string name;  // without the directory
  bool directory = false;
  bool regular = false;  // neither for a link, a device, a FIFO
};

// The file services of a run. Every operation returns 0 or the operating
// system's own error number, unchanged, except that a write that stores less
// than it was handed returns ErrDiskFull. Abstract so that a test can run a
// whole run in memory and make any operation fail.
class FileSystem {
 public:
  using Handle = intptr_t;

  FileSystem() = default;
  FileSystem(const FileSystem&) = delete;
  FileSystem& operator=(const FileSystem&) = delete;
  virtual ~FileSystem() = default;

  virtual int openRead(const char* name, Handle* handle) = 0;
  // Opens a FIFO or a socket by its name, to be read once from where it
  // stands; a FIFO's writer is waited for.
  virtual int openStream(const char* name, Handle* handle) = 0;
  virtual int create(const char* name, CreateMode mode, Handle* handle) = 0;
  // Stores up to cap bytes at buf; *got of 0 means the end of the file.
  virtual int read(Handle handle, uint8_t* buf, size_t cap, size_t* got) = 0;
  // Stores all n bytes, or fails.
  virtual int write(Handle handle, const uint8_t* buf, size_t n) = 0;
  // Returns once the file's bytes are on the disk.
  virtual int sync(Handle handle) = 0;
  // Makes the open file `size` bytes long: what lies past it goes, a file
  // shorter than it grows with zero bytes. Its position stays where it is.
  virtual int setSize(Handle handle, uint64_t size) = 0;
  // Asks the system to start writing the file's bytes to the disk, so that
  // a later sync finds less to do. Only a hint: it waits for nothing and
  // cannot fail.
  virtual void startWriteback(Handle handle) = 0;
  // Whether writes to an open file (and startWriteback of it) may be made on
  // a thread of their own while the run goes on calling the other services
  // for other files. False unless the system says so.
  virtual bool writesInBackground() { return false; }
  // Whether an open file may be synced on a thread of its own while another
  // thread goes on writing it. False unless the system says so.
  virtual bool syncsWhileWriting() { return false; }
  // Copies up to n bytes from the position of `from` to the position of `to`
  // inside the system, without passing them through the program; both
  // positions move on by *copied. On the `first` call between two files, a
  // system that cannot copy between them so (no such call, another file
  // system, a kind of file it refuses) copies nothing and returns
  // ErrNoKernelCopy, and the caller moves the bytes itself. Any other failure,
  // and every failure of a later call, is a failure of the copy, numbered as
  // a write's.
  virtual int copyRange(Handle from, Handle to, size_t n, bool first, size_t* copied) = 0;
  virtual int close(Handle handle) = 0;
  // Removes the name from its directory; an open handle stays usable.
  virtual int remove(const char* name) = 0;

  // Creates a new file whose name is `name` with its last six characters
  // (XXXXXX) replaced by random letters and digits, and stores that name in
  // `name`: exclusively, readable and writable only by its owner, never
  // through a link.
  virtual int createUnique(std::string& name, Handle* handle) = 0;
  // Gives the file `from` the name `to` in one step, replacing what `to`
  // named.
  virtual int rename(const char* from, const char* to) = 0;
  // Whether `a` and `b` reach one file, by any path or link; false when
  // either does not exist.
  virtual bool sameFile(const char* a, const char* b) = 0;
  virtual FileKind kindOf(const char* name) = 0;
  // The name `name` reaches after its symbolic links, in `reached`: the
  // name itself where it is no link (or reaches nothing); the system's
  // number for a link that reaches nothing.
  virtual int followLinks(const char* name, std::string& reached) = 0;
  // The names in the directory `name`, but for . and .., in no set order.
  virtual int listDirectory(const char* name, std::vector<DirectoryEntry>& entries) = 0;
  // Gives the file open as `handle` the permissions of the file `like`, or,
  // when there is none, those of a file made new (0666 less the umask).
  virtual int copyMode(const char* like, Handle handle) = 0;
  // Standard output, to be written as a file; standard input, to be read.
  virtual Handle standardOutput() = 0;
  virtual Handle standardInput() = 0;
  // Takes the lock of the file `name` that rewrites of it share, waiting for
  // another process that holds it; released by unlock. Advisory: it keeps
  // out only other runs of the tool.
  virtual int lock(const char* name, Handle* lock) = 0;
  virtual void unlock(Handle lock) = 0;
  // The user asked the run to stop; long transfers look at it between
  // blocks and then fail with ErrInterrupted.
  virtual bool stopRequested() = 0;
  // While held, stopRequested() says no, so that a transfer that must not
  // be left half done (the copy back over a report) runs to its end; a
  // request made meanwhile is seen once it is released.
  virtual void holdStopRequests(bool hold) = 0;
};

}  // namespace narrowtab
