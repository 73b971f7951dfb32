/*
 * Keeps files as strings in a map and serves them through numbered handles, with planned failures,
 * short reads and a full disk on demand. A handle shares its string with the map entry, so it goes
 * on working after the name is removed or renamed. Most services first go through count, which may
 * return a planned error before anything has changed, and then look up the name or handle. Each
 * handle has its own position.
 */
#include "testing/memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace narrowtab {

void MemoryFileSystem::put(const std::string& name, std::string bytes) {
  // A new string takes the entry, so handles already open keep the old bytes.
  files_[name] = std::make_shared<std::string>(std::move(bytes));
}

std::optional<std::string> MemoryFileSystem::get(const std::string& name) const {
  auto it = files_.find(name);
  if (it == files_.end()) return std::nullopt;
  return *it->second;
}

std::vector<std::string> MemoryFileSystem::names() const {
  std::vector<std::string> out;
  for (const auto& entry : files_) out.push_back(entry.first);
  return out;
}

// One failure is held per operation; a later plan for the same one replaces it. `nth` is matched
// against the running count, which is not reset here: after two writes, 3 fails the next write and
// 2 fails none.
void MemoryFileSystem::failOn(Op op, int nth, int err) {
  failNth_[static_cast<size_t>(op)] = nth;
  failErr_[static_cast<size_t>(op)] = err;
}

int MemoryFileSystem::count(Op op, const std::string& name) {
  if (keepLog) log_.push_back(Call{op, name});
  ++totalCalls_;
  const size_t i = static_cast<size_t>(op);
  ++calls_[i];
  return calls_[i] == failNth_[i] ? failErr_[i] : 0;
}

int MemoryFileSystem::count(Op op, Handle handle) {
  auto it = handles_.find(handle);
  // The name is the one given at opening, even after a rename. A call on an unknown handle is
  // counted too.
  return count(op, it != handles_.end() ? it->second.name : std::string());
}

int MemoryFileSystem::openRead(const char* name, Handle* handle) {
  if (int err = count(Op::OpenRead, name)) return err;
  auto it = files_.find(name);
  if (it == files_.end()) return ENOENT;
  *handle = nextHandle_++;
  handles_[*handle] = OpenFile{it->second, 0, false, name};
  return 0;
}

int MemoryFileSystem::create(const char* name, CreateMode mode, Handle* handle) {
  if (int err = count(Op::Create, name)) return err;
  auto it = files_.find(name);
  if (it != files_.end() && mode == CreateMode::Exclusive) return EEXIST;
  if (it == files_.end()) {
    it = files_.emplace(name, std::make_shared<std::string>()).first;
  } else if (mode == CreateMode::Truncate) {
    // Emptied in place, so other handles open on the file see it empty as well.
    it->second->clear();
  }
  *handle = nextHandle_++;
  handles_[*handle] = OpenFile{it->second, 0, true, name};
  return 0;
}

int MemoryFileSystem::read(Handle handle, uint8_t* buf, size_t cap, size_t* got) {
  if (int err = count(Op::Read, handle)) return err;
  auto it = handles_.find(handle);
  if (it == handles_.end()) return EBADF;
  OpenFile& f = it->second;
  // With 10 bytes left, readChunk 4 and a large cap, reads give 4, 4, 2 and then 0, which is the
  // end of the file. The inner min keeps the unsigned subtraction from wrapping when the file has
  // shrunk below the position.
  const size_t n = std::min({cap, readChunk, f.bytes->size() - std::min(f.pos, f.bytes->size())});
  std::memcpy(buf, f.bytes->data() + f.pos, n);
  f.pos += n;
  *got = n;
  return 0;
}

int MemoryFileSystem::write(Handle handle, const uint8_t* buf, size_t n) {
  if (int err = count(Op::Write, handle)) return err;
  auto it = handles_.find(handle);
  if (it == handles_.end() || !it->second.writable) return EBADF;
  return store(it->second, reinterpret_cast<const char*>(buf), n);
}

// Stores what fits and reports the rest as a full disk: with capacity 10, position 8 and n 5, two
// bytes are written, the position becomes 10 and ErrDiskFull is returned. The capacity limits each
// file by itself, not their sum.
int MemoryFileSystem::store(OpenFile& f, const char* bytes, size_t n) {
  std::string& file = *f.bytes;
  const size_t pos = std::min(f.pos, file.size());
  const size_t room = capacity > pos ? capacity - pos : 0;
  const size_t take = std::min(n, room);
  if (pos + take > file.size()) file.resize(pos + take);
  file.replace(pos, take, bytes, take);
  f.pos = pos + take;
  return n > room ? ErrDiskFull : 0;
}

int MemoryFileSystem::setSize(Handle handle, uint64_t size) {
  if (int err = count(Op::SetSize, handle)) return err;
  auto it = handles_.find(handle);
  if (it == handles_.end() || !it->second.writable) return EBADF;
  if (size > capacity) return ErrDiskFull;
  // Growth is filled with zero bytes. Positions stay as they are; a write from past the new end
  // starts at that end, because store clamps it.
  it->second.bytes->resize(static_cast<size_t>(size));
  return 0;
}

int MemoryFileSystem::sync(Handle handle) {
  if (int err = count(Op::Sync, handle)) return err;
  return handles_.count(handle) != 0 ? 0 : EBADF;
}

int MemoryFileSystem::copyRange(Handle from, Handle to, size_t n, bool first, size_t* copied) {
  if (int err = count(Op::Copy, to)) return err;
  if (!kernelCopy) return first ? ErrNoKernelCopy : EINVAL;
  auto in = handles_.find(from);
  auto out = handles_.find(to);
  if (in == handles_.end() || out == handles_.end() || !out->second.writable) return EBADF;
  OpenFile& src = in->second;
  OpenFile& dst = out->second;
  const size_t take = std::min({n, readChunk, src.bytes->size() - std::min(src.pos, src.bytes->size())});
  const size_t at = std::min(dst.pos, dst.bytes->size());
  // All or nothing, unlike write: a piece that does not fit is not stored at all, and neither
  // position moves.
  if (take > (capacity > at ? capacity - at : 0)) return ErrDiskFull;
  const std::string piece = src.bytes->substr(src.pos, take);
  store(dst, piece.data(), take);
  src.pos += take;
  *copied = take;
  return 0;
}

int MemoryFileSystem::close(Handle handle) {
  // After a planned failure the handle is still open.
  if (int err = count(Op::Close, handle)) return err;
  return handles_.erase(handle) != 0 ? 0 : EBADF;
}

int MemoryFileSystem::remove(const char* name) {
  if (int err = count(Op::Remove, name)) return err;
  return files_.erase(name) != 0 ? 0 : ENOENT;
}

int MemoryFileSystem::createUnique(std::string& name, Handle* handle) {
  if (name.size() < 6) return EINVAL;
  char digits[8];
  // The last six characters become a counter, so "outXXXXXX" turns into "out000001" on the first
  // use if unique_ starts at 0. A name already taken gives EEXIST, with no second try.
  std::snprintf(digits, sizeof digits, "%06d", ++unique_ % 1000000);
  name.replace(name.size() - 6, 6, digits);
  return create(name.c_str(), CreateMode::Exclusive, handle);
}

int MemoryFileSystem::rename(const char* from, const char* to) {
  if (int err = count(Op::Rename, from)) return err;
  auto it = files_.find(from);
  if (it == files_.end()) return ENOENT;
  // Held across the erase, so that renaming a file to its own name keeps its bytes.
  auto bytes = it->second;
  files_.erase(it);
  files_[to] = bytes;
  return 0;
}

FileSystem::Handle MemoryFileSystem::standardInput() {
  // Each call takes a fresh copy of the input and reads it from the start.
  stdin_ = std::make_shared<std::string>(standardInputBytes);
  const Handle h = nextHandle_++;
  handles_[h] = OpenFile{stdin_, 0, false, "(standard input)"};
  return h;
}

int MemoryFileSystem::lock(const char* name, Handle* lock) {
  if (!exists(name)) return ENOENT;
  *lock = nextHandle_++;
  locks_[*lock] = name;
  ++locksTaken_;
  return 0;
}

FileSystem::Handle MemoryFileSystem::standardOutput() {
  const Handle h = nextHandle_++;
  // Starts at the end of what is there, so a handle opened later adds to the earlier output.
  handles_[h] = OpenFile{stdout_, stdout_->size(), true, "(standard output)"};
  return h;
}

}  // namespace narrowtab
