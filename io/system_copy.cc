/*
 * Moves the bytes by repeated calls to the file system, each asking for at most one piece and
 * advancing by what was really moved.
 */
#include "io/system_copy.h"

#include <algorithm>

namespace narrowtab {

bool copyInSystem(FileSystem& fs, FileSystem::Handle from, FileSystem::Handle to, uint64_t size, Site site,
                  bool stoppable, uint64_t& copied) {
  uint64_t done = 0;
  while (done < size) {
    if (stoppable && fs.stopRequested()) throw RunError(ErrInterrupted, site, FileOp::Copy);
    const size_t want = static_cast<size_t>(std::min<uint64_t>(SystemCopyPiece, size - done));
    size_t got = 0;
    const int err = fs.copyRange(from, to, want, done == 0, &got);
    // Only the first call may decline: later ones have already moved bytes and the position of
    // `from`.
    if (err == ErrNoKernelCopy && done == 0) return false;
    if (err != 0) throw RunError(err, site, FileOp::Copy);
    if (got == 0) throw RunError(ErrShortCopy, site, FileOp::Copy);
    done += got;
    copied += got;
    fs.startWriteback(to);
  }
  return true;
}

}  // namespace narrowtab
