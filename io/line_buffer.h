#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace narrowtab {

// The most bytes of one line that a read stores; the zero after them fills
// the line buffer exactly.
inline constexpr size_t MaxLineLen = 1500;

// The run's two line buffers (lineBuf and outBuf): positions 0 to
// MaxLineLen. A read stores the line and one zero after it and leaves every
// later position as earlier lines left it: the buffers are never cleared
// between lines.
using LineBuf = std::array<uint8_t, MaxLineLen + 1>;

// The number of bytes in front of the first zero byte. The buffer always holds
// a zero at MaxLineLen at the latest.
size_t lineLength(const LineBuf& buf);

// A zero byte stands among the first `stored` bytes with a byte other than
// zero after it: writing the line, which ends at its first zero, would lose
// that byte. Zero bytes that only pad the line lose nothing.
bool holdsBytesAfterZero(const LineBuf& buf, size_t stored);

// lineLength(buf) right after a read that stored `stored` bytes and the zero
// after them: only those bytes are searched.
size_t storedLineLength(const LineBuf& buf, size_t stored);

// holdsBytesAfterZero(buf, stored), given storedLineLength(buf, stored).
bool holdsBytesAfterLength(const LineBuf& buf, size_t length, size_t stored);

// The byte at position p (0 to MaxLineLen), wherever it stands: past the
// line's zero it is what an earlier, longer line left there. The passes that
// judge a line by such bytes read them through this accessor, so that every
// place that relies on them is named.
inline uint8_t leftoverByteAt(const LineBuf& buf, size_t p) { return buf[p]; }

}  // namespace narrowtab
