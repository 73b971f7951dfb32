#pragma once

#include <cstddef>
#include <cstdint>

#include "io/run_error.h"
#include "platform/file_system.h"

namespace narrowtab {

// Bytes a copy inside the system moves a call.
inline constexpr size_t SystemCopyPiece = size_t{4} << 20;

// Copies `size` bytes of the open file `from`, from its position, to the
// open file `to` inside the system, in pieces of SystemCopyPiece bytes,
// starting the writeback after each; `copied` grows by every piece, also
// when a later one fails. Returns false, having copied nothing, where the
// system cannot copy between the two files so: the caller then moves the
// bytes itself. A failed piece throws RunError with `site`, as does a copy
// that finds fewer than `size` bytes (ErrShortCopy). Where `stoppable`, a
// stop request before a piece throws ErrInterrupted with `site`.
bool copyInSystem(FileSystem& fs, FileSystem::Handle from, FileSystem::Handle to, uint64_t size, Site site,
                  bool stoppable, uint64_t& copied);

}  // namespace narrowtab
