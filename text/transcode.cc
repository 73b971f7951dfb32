#include "text/transcode.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "io/run_error.h"
#include "io/sites.h"

namespace narrowtab {
namespace {

constexpr uint8_t FirstNonAscii = 0x80;
constexpr uint8_t Mark[] = {0xEF, 0xBB, 0xBF};  // U+FEFF, the byte-order mark
constexpr size_t MarkSize = sizeof Mark;
constexpr size_t LongestSequence = 4;
// Every code point CP866 and CP437 have lies below this.
constexpr char32_t TableEnd = 0x2600;
constexpr size_t ReadSize = 1 << 16;

// A single-byte encoding both ways: the byte of each code point below
// TableEnd (-1 for none), and the UTF-8 bytes of each byte.
struct ByteCode {
  std::array<int16_t, TableEnd> byteOf{};
  std::array<std::array<uint8_t, 4>, 256> utf8{};  // its length, then up to three bytes
};

ByteCode makeCode(Encoding encoding) {
  ByteCode c;
  c.byteOf.fill(-1);
  for (unsigned b = 0; b < 256; ++b) {
    const char32_t cp = singleByteToUnicode(encoding, static_cast<uint8_t>(b));
    if (cp < TableEnd) c.byteOf[cp] = static_cast<int16_t>(b);
    uint8_t bytes[4];
    const size_t n = encodeUtf8(cp, bytes);
    c.utf8[b][0] = static_cast<uint8_t>(n);
    for (size_t i = 0; i < n && i < 3; ++i) c.utf8[b][i + 1] = bytes[i];
  }
  return c;
}

const ByteCode& codeFor(Encoding encoding) {
  static const ByteCode cp866 = makeCode(Encoding::Cp866);
  static const ByteCode cp437 = makeCode(Encoding::Cp437);
  return encoding == Encoding::Cp437 ? cp437 : cp866;
}

// The byte of the character at p (of n bytes) and its length; 0 for a
// sequence that is cut off, -1 where there is no byte for it.
int byteAt(const ByteCode& code, const uint8_t* p, size_t n, size_t& len) {
  char32_t cp;
  len = decodeUtf8(p, n, cp);
  if (len == 0) return n < LongestSequence ? 0 : -1;
  return cp < TableEnd ? code.byteOf[cp] : -1;
}

}  // namespace

Encoding singleByteFor(ByteSource& utf8) {
  utf8.rewind();
  const ByteCode& cp866 = codeFor(Encoding::Cp866);
  const ByteCode& cp437 = codeFor(Encoding::Cp437);
  bool in866 = true, in437 = true;
  std::vector<uint8_t> buf(ReadSize + LongestSequence);
  size_t held = 0;
  bool start = true;
  for (;;) {
    const size_t n = utf8.read(buf.data() + held, ReadSize);
    const size_t size = held + n;
    size_t i = 0;
    if (start && (size >= MarkSize || n == 0)) {
      start = false;
      if (size >= MarkSize && std::memcmp(buf.data(), Mark, MarkSize) == 0) i = MarkSize;
    } else if (start) {
      held = size;
      continue;
    }
    while (i < size) {
      if (buf[i] < FirstNonAscii) {
        ++i;
        continue;
      }
      char32_t cp;
      const size_t len = decodeUtf8(buf.data() + i, size - i, cp);
      if (len == 0) {
        if (n != 0 && size - i < LongestSequence) break;  // may finish in the next read
        return Encoding::Auto;
      }
      in866 = in866 && cp < TableEnd && cp866.byteOf[cp] >= 0;
      in437 = in437 && cp < TableEnd && cp437.byteOf[cp] >= 0;
      if (!in866 && !in437) return Encoding::Auto;
      i += len;
    }
    held = size - i;
    std::memmove(buf.data(), buf.data() + i, held);
    if (n == 0) break;
  }
  return in866 ? Encoding::Cp866 : in437 ? Encoding::Cp437 : Encoding::Auto;
}

struct SingleByteSource::State {
  State(ByteSource& u, Encoding e) : utf8(u), code(codeFor(e)) {}
  ByteSource& utf8;
  const ByteCode& code;
  std::vector<uint8_t> raw;
  size_t held = 0;  // bytes of raw not yet transcoded
  bool started = false;
  bool end = false;

  // Reads until at least `least` bytes are held, or the end.
  void fill(size_t least, size_t chunk) {
    while (held < least && !end) {
      if (raw.size() < held + chunk) raw.resize(held + chunk);
      const size_t n = utf8.read(raw.data() + held, chunk);
      if (n == 0) end = true;
      held += n;
    }
  }
};

SingleByteSource::SingleByteSource(ByteSource& utf8, Encoding encoding)
    : state_(std::make_unique<State>(utf8, encoding)) {}

SingleByteSource::~SingleByteSource() = default;

void SingleByteSource::rewind() {
  state_->utf8.rewind();
  state_->held = 0;
  state_->started = false;
  state_->end = false;
}

size_t SingleByteSource::read(uint8_t* out, size_t cap) {
  State& s = *state_;
  if (cap == 0) return 0;
  const size_t chunk = std::max<size_t>(cap, LongestSequence);
  if (!s.started) {
    s.fill(MarkSize, chunk);
    s.started = true;
    mark_ = s.held >= MarkSize && std::memcmp(s.raw.data(), Mark, MarkSize) == 0;
    if (mark_) {
      std::memmove(s.raw.data(), s.raw.data() + MarkSize, s.held - MarkSize);
      s.held -= MarkSize;
    }
  }
  s.fill(1, chunk);
  size_t i = 0, o = 0;
  while (o < cap) {
    if (i == s.held) break;
    const uint8_t b = s.raw[i];
    if (b < FirstNonAscii) {
      out[o++] = b;
      ++i;
      continue;
    }
    size_t len = 0;
    const int byte = byteAt(s.code, s.raw.data() + i, s.held - i, len);
    if (byte == 0 && len == 0) {  // cut off: the rest comes with the next read
      if (o > 0 || s.end) break;
      std::memmove(s.raw.data(), s.raw.data() + i, s.held - i);
      s.held -= i;
      i = 0;
      const size_t before = s.held;
      s.fill(before + 1, chunk);
      if (s.held == before) break;
      continue;
    }
    // The report changed since singleByteFor read it: no byte stands for it.
    if (byte < 0) throw RunError(EILSEQ, sites::ModernReadReport, FileOp::Read);
    out[o++] = static_cast<uint8_t>(byte);
    i += len;
  }
  if (o == 0 && i < s.held && s.end) throw RunError(EILSEQ, sites::ModernReadReport, FileOp::Read);
  std::memmove(s.raw.data(), s.raw.data() + i, s.held - i);
  s.held -= i;
  return o;
}

Utf8Sink::Utf8Sink(ByteSink& utf8, Encoding encoding, bool mark) : out_(utf8), encoding_(encoding), mark_(mark) {}

void Utf8Sink::write(const uint8_t* bytes, size_t n) {
  const ByteCode& code = codeFor(encoding_);
  uint8_t buf[1 << 14];
  size_t o = 0;
  if (mark_) {
    std::memcpy(buf, Mark, MarkSize);
    o = MarkSize;
    mark_ = false;
  }
  for (size_t i = 0; i < n; ++i) {
    if (o + 3 > sizeof buf) {
      out_.write(buf, o);
      o = 0;
    }
    const std::array<uint8_t, 4>& u = code.utf8[bytes[i]];
    if (u[0] == 1) {
      buf[o++] = u[1];
    } else {
      std::memcpy(buf + o, u.data() + 1, u[0]);
      o += u[0];
    }
  }
  if (o > 0) out_.write(buf, o);
}

Utf8Source::Utf8Source(ByteSource& inner, Encoding encoding, bool mark)
    : inner_(inner), encoding_(encoding), mark_(mark) {}

void Utf8Source::rewind() {
  inner_.rewind();
  markGiven_ = false;
  pendingSize_ = 0;
}

size_t Utf8Source::read(uint8_t* out, size_t cap) {
  const ByteCode& code = codeFor(encoding_);
  size_t o = 0;
  if (mark_ && !markGiven_) {
    std::memcpy(pending_, Mark, MarkSize);
    pendingSize_ = MarkSize;
    markGiven_ = true;
  }
  while (o < cap) {
    if (pendingSize_ > 0) {
      const size_t k = std::min(cap - o, pendingSize_);
      std::memcpy(out + o, pending_, k);
      std::memmove(pending_, pending_ + k, pendingSize_ - k);
      pendingSize_ -= k;
      o += k;
      continue;
    }
    // At most a third of the room left, so that every character read fits.
    const size_t want = std::min(sizeof in_, std::max<size_t>(1, (cap - o) / 3));
    const size_t n = inner_.read(in_, want);
    if (n == 0) break;
    for (size_t i = 0; i < n; ++i) {
      const std::array<uint8_t, 4>& u = code.utf8[in_[i]];
      if (o + u[0] <= cap) {
        std::memcpy(out + o, u.data() + 1, u[0]);
        o += u[0];
      } else {  // only where one byte was read into less room than its character's
        std::memcpy(pending_, u.data() + 1, u[0]);
        pendingSize_ = u[0];
      }
    }
    if (pendingSize_ == 0 && o + 3 > cap) break;
  }
  return o;
}

}  // namespace narrowtab
