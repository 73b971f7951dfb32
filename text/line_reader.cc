#include "text/line_reader.h"

#include <algorithm>
#include <cstring>

namespace narrowtab {
namespace {

constexpr uint8_t Lf = 0x0A;
constexpr uint8_t Cr = 0x0D;
constexpr uint8_t CtrlZ = 0x1A;  // the end of DOS text
constexpr size_t ReadSize = 1 << 16;

// The first LF, CR or Ctrl-Z in bytes [i, n), or n. Thirty-two bytes a
// step where SSE2 is there: most lines are longer than that.
size_t lineEndFrom(const uint8_t* p, size_t i, size_t n) {
#if defined(__GNUC__) && defined(__SSE2__)
  typedef uint8_t Bytes16 __attribute__((vector_size(16)));
  typedef char Chars16 __attribute__((vector_size(16)));
  auto ends = [p](size_t at) {
    Bytes16 v;
    std::memcpy(&v, p + at, 16);
    Bytes16 hit = (Bytes16)(v == Lf) | (Bytes16)(v == Cr) | (Bytes16)(v == CtrlZ);
    return static_cast<uint32_t>(__builtin_ia32_pmovmskb128((Chars16)hit));
  };
  for (; i + 32 <= n; i += 32) {
    if (uint32_t m = ends(i) | ends(i + 16) << 16) return i + static_cast<size_t>(__builtin_ctz(m));
  }
  for (; i + 16 <= n; i += 16) {
    if (uint32_t m = ends(i)) return i + static_cast<size_t>(__builtin_ctz(m));
  }
#elif defined(__GNUC__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  typedef uint8_t Bytes16 __attribute__((vector_size(16)));
  for (; i + 16 <= n; i += 16) {
    Bytes16 v;
    std::memcpy(&v, p + i, 16);
    Bytes16 hit = (Bytes16)(v == Lf) | (Bytes16)(v == Cr) | (Bytes16)(v == CtrlZ);
    uint64_t w[2];
    std::memcpy(w, &hit, 16);
    if (w[0]) return i + static_cast<size_t>(__builtin_ctzll(w[0]) / 8);
    if (w[1]) return i + 8 + static_cast<size_t>(__builtin_ctzll(w[1]) / 8);
  }
#endif
  while (i < n && p[i] != Lf && p[i] != Cr && p[i] != CtrlZ) ++i;
  return i;
}

#if defined(__GNUC__) && defined(__x86_64__)
// The same, thirty-two bytes a step (AVX2).
__attribute__((target("avx2"))) size_t lineEndFromWide(const uint8_t* p, size_t i, size_t n) {
  typedef uint8_t Bytes32 __attribute__((vector_size(32)));
  typedef char Chars32 __attribute__((vector_size(32)));
  for (; i + 32 <= n; i += 32) {
    Bytes32 v;
    std::memcpy(&v, p + i, 32);
    const Bytes32 hit = (Bytes32)(v == Lf) | (Bytes32)(v == Cr) | (Bytes32)(v == CtrlZ);
    if (const auto m = static_cast<uint32_t>(__builtin_ia32_pmovmskb256((Chars32)hit))) {
      return i + static_cast<size_t>(__builtin_ctz(m));
    }
  }
  return lineEndFrom(p, i, n);
}
#endif

}  // namespace

LineReader::LineReader(ByteSource& source) : source_(source) {
  source_.rewind();
  buf_.resize(2 * ReadSize);
}

bool LineReader::fill() {
  if (eof_) return false;
  if (start_ > 0) {
    std::memmove(buf_.data(), buf_.data() + start_, size_ - start_);
    size_ -= start_;
    start_ = 0;
  }
  if (buf_.size() - size_ < ReadSize) buf_.resize(size_ + ReadSize);
  size_t n = source_.read(buf_.data() + size_, buf_.size() - size_);
  if (n == 0) {
    eof_ = true;
    return false;
  }
  size_ += n;
  return true;
}

bool LineReader::next(LineView& line) {
  if (atTail_) return false;
  size_t scanned = 0;  // bytes after start_ known to hold no line end
  for (;;) {
    const uint8_t* base = buf_.data() + start_;
    size_t avail = size_ - start_;
#if defined(__GNUC__) && defined(__x86_64__)
    size_t i = wideVectors_ ? lineEndFromWide(base, scanned, avail) : lineEndFrom(base, scanned, avail);
#else
    size_t i = lineEndFrom(base, scanned, avail);
#endif
    if (i == avail) {
      scanned = avail;
      if (fill()) continue;
      base = buf_.data() + start_;  // fill may have moved the bytes
      if (avail == 0) return false;
      line = {base, avail, base + avail, 0, ++number_};
      start_ = size_;
      return true;
    }
    if (base[i] == CtrlZ) {
      atTail_ = true;
      size_t bodySize = i;
      start_ += i;  // the tail starts at the Ctrl-Z
      if (bodySize == 0) return false;
      line = {base, bodySize, base + bodySize, 0, ++number_};
      return true;
    }
    // CR LF, and CR CR LF, which some DOS programs write, are one line end
    // each; any other CR is a line end of its own (a lone CR), as is LF.
    size_t endSize = 1;
    if (base[i] == Cr) {
      if (i + 2 >= avail && !eof_) {  // the bytes that tell are not all here
        scanned = i;
        if (fill()) continue;
        base = buf_.data() + start_;
        avail = size_ - start_;
      }
      if (i + 1 < avail && base[i + 1] == Lf) {
        endSize = 2;
      } else if (i + 2 < avail && base[i + 1] == Cr && base[i + 2] == Lf) {
        endSize = 3;
      }
    }
    line = {base, i, base + i, endSize, ++number_};
    start_ += i + endSize;
    return true;
  }
}

void LineReader::copyTail(ByteSink& out) {
  if (!atTail_) return;
  if (size_ > start_) out.write(buf_.data() + start_, size_ - start_);
  start_ = size_;
  while (fill()) {
    out.write(buf_.data() + start_, size_ - start_);
    start_ = size_;
  }
}

size_t LineReader::readTail(uint8_t* buf, size_t cap) {
  if (!atTail_) return 0;
  if (size_ == start_) {
    start_ = size_ = 0;
    if (eof_) return 0;
    size_t n = source_.read(buf, cap);
    if (n == 0) eof_ = true;
    return n;
  }
  size_t n = std::min(cap, size_ - start_);
  std::memcpy(buf, buf_.data() + start_, n);
  start_ += n;
  return n;
}

}  // namespace narrowtab
