#include "text/transcode.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "io/byte_buffer.h"
#include "io/run_error.h"
#include "io/sites.h"

namespace narrowtab {
namespace {

constexpr uint8_t FirstNonAscii = 0x80;
constexpr uint8_t CtrlZ = 0x1A;                 // ends the lines: the tail follows
constexpr uint8_t Mark[] = {0xEF, 0xBB, 0xBF};  // U+FEFF, the byte-order mark
constexpr size_t MarkSize = sizeof Mark;

// Sixteen bytes, a lane each.
#if defined(__GNUC__) && defined(__SSE2__)
typedef uint8_t Bytes16 __attribute__((vector_size(16)));
typedef char Chars16 __attribute__((vector_size(16)));
#endif

// The bytes at `from` that are ASCII, up to AsciiBlock of them, copied to
// `to`; how many. Both must hold AsciiBlock bytes: those past the ASCII ones
// are written too, for the next step to write over. A run of blanks and
// digits between two dividers goes in one step.
constexpr size_t AsciiBlock = 16;
size_t copyAsciiLead(const uint8_t* from, uint8_t* to) {
#if defined(__GNUC__) && defined(__SSE2__)
  Chars16 v;
  std::memcpy(&v, from, 16);
  std::memcpy(to, &v, 16);
  const auto high = static_cast<uint32_t>(__builtin_ia32_pmovmskb128(v));
  return high == 0 ? AsciiBlock : static_cast<size_t>(__builtin_ctz(high));
#else
  // A word at a time while all of its bytes are ASCII.
  constexpr size_t AsciiWord = sizeof(uint64_t);
  constexpr uint64_t HighBits = 0x8080808080808080ULL;  // the high bit of each byte
  size_t n = 0;
  for (uint64_t word; n < AsciiBlock; n += AsciiWord) {
    std::memcpy(&word, from + n, sizeof word);
    if ((word & HighBits) != 0) break;
    std::memcpy(to + n, &word, sizeof word);
  }
  while (n < AsciiBlock && from[n] < FirstNonAscii) {
    to[n] = from[n];
    ++n;
  }
  return n;
#endif
}
constexpr size_t LongestSequence = 4;
// Every code point CP866 and CP437 have lies below this.
constexpr char32_t TableEnd = 0x2600;
constexpr size_t ReadSize = 1 << 16;

// A single-byte encoding both ways: the byte of each code point below
// TableEnd (-1 for none), and the UTF-8 bytes of each byte.
struct ByteCode {
  std::array<int16_t, TableEnd> byteOf{};
  std::array<std::array<uint8_t, 4>, 256> utf8{};  // its length, then up to three bytes
  bool letterRuns = false;                         // А to п are 0x80 to 0xAF and р to я 0xE0 to 0xEF, as in CP866
};

// The first and last code points of the letters А to я.
constexpr char32_t FirstLetter = 0x410, LastLetter = 0x44F;

// The byte CP866 has for a letter of FirstLetter to LastLetter.
uint8_t letterByte(char32_t cp) {
  const auto i = static_cast<uint8_t>(cp - FirstLetter);
  return static_cast<uint8_t>(i < 0x30 ? 0x80 + i : 0xE0 + (i - 0x30));
}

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
  c.letterRuns = true;
  for (char32_t cp = FirstLetter; cp <= LastLetter; ++cp) c.letterRuns &= c.byteOf[cp] == letterByte(cp);
  return c;
}

#if defined(__GNUC__) && defined(__SSE2__)
// The two-byte sequences at `from` that stand for the letters FirstLetter
// to LastLetter, up to LetterBlock of them, as the bytes letterByte gives
// them, to `to`; how many. Sixteen bytes are read and LetterBlock written:
// those past the letters for the next step to write over. A word of
// Russian text goes in one step.
constexpr size_t LetterBlock = 8;
size_t copyLetterLead(const uint8_t* from, uint8_t* to) {
  typedef short Pairs __attribute__((vector_size(16)));  // a sequence a lane, lead byte low
  Pairs w;
  std::memcpy(&w, from, 16);
  // 0xD0 or 0xD1 and a continuation byte: U+0400 to U+047F, less U+0400.
  const Pairs sequence = (Pairs)((w & static_cast<short>(0xC0FE)) == static_cast<short>(0x80D0));
  const Pairs index = (Pairs)((w & 1) << 6) | (Pairs)((w >> 8) & 0x3F);
  const Pairs letter = sequence & (Pairs)(index >= 0x10) & (Pairs)(index <= 0x4F);
  // А (index 0x10) is 0x80, р (0x40) is 0xE0.
  const Pairs bytes = index + 0x70 + ((Pairs)(index >= 0x40) & 0x30);
  const Chars16 packed = (Chars16)__builtin_ia32_packuswb128(bytes, bytes);
  std::memcpy(to, &packed, LetterBlock);
  const auto lanes = static_cast<uint32_t>(__builtin_ia32_pmovmskb128((Chars16)letter));
  return static_cast<size_t>(__builtin_ctz(~lanes)) / 2;  // bit 16 is clear
}

// A three-byte character over and over, as a rule's `─` is: the character
// written sixteen times in forty-eight bytes.
struct Repeated {
  uint8_t bytes[48];
  void set(uint32_t key) {
    std::memcpy(bytes, &key, 3);
    for (size_t n = 3; n < sizeof bytes; n *= 2) std::memcpy(bytes + n, bytes, std::min(n, sizeof bytes - n));
  }
};

// How many times, up to sixteen, the character of `r` stands at `from` one
// after the other; 48 bytes are read.
size_t repeatsAt(const uint8_t* from, const Repeated& r) {
  uint64_t same = 0;
  for (size_t k = 0; k < 3; ++k) {
    Bytes16 u, v;
    std::memcpy(&u, from + 16 * k, 16);
    std::memcpy(&v, r.bytes + 16 * k, 16);
    same |= uint64_t{static_cast<uint32_t>(__builtin_ia32_pmovmskb128((Chars16)(Bytes16)(u == v)))} << (16 * k);
  }
  return static_cast<size_t>(__builtin_ctzll(~same)) / 3;  // bit 48 is clear
}
#endif

const ByteCode& codeFor(Encoding encoding) {
  static const ByteCode cp866 = makeCode(Encoding::Cp866);
  static const ByteCode cp437 = makeCode(Encoding::Cp437);
  return encoding == Encoding::Cp437 ? cp437 : cp866;
}

// How many bytes from p (of n) are ASCII, eight at a time.
size_t asciiRun(const uint8_t* p, size_t n) {
  constexpr uint64_t High = 0x8080808080808080ull;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (w & High) break;
  }
  while (i < n && p[i] < FirstNonAscii) ++i;
  return i;
}

// The code point of the two- or three-byte sequence at p (of n bytes) below
// TableEnd, and its length; len 0 where the sequence is cut off, and
// TableEnd for any other sequence (no byte stands for it).
char32_t smallCodePoint(const uint8_t* p, size_t n, size_t& len) {
  const uint8_t b0 = p[0];
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (n < 2) return len = 0, TableEnd;
    len = 2;
    if ((p[1] & 0xC0) != 0x80) return TableEnd;
    return (char32_t{b0 & 0x1Fu} << 6) | (p[1] & 0x3Fu);
  }
  if (b0 >= 0xE0 && b0 <= 0xE2) {  // U+0800 to U+2FFF: past them none is below TableEnd
    if (n < 3) return len = 0, TableEnd;
    len = 3;
    if ((p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return TableEnd;
    const char32_t cp = (char32_t{b0 & 0x0Fu} << 12) | (char32_t{p[1] & 0x3Fu} << 6) | (p[2] & 0x3Fu);
    return cp >= 0x800 ? cp : TableEnd;
  }
  len = 1;
  if (b0 >= 0xE3 && b0 <= 0xF4 && n < (b0 >= 0xF0 ? 4u : 3u)) len = 0;  // cut off, if anything
  return TableEnd;
}

// Which of CP866 and CP437 has every character taken so far, CP866 first.
class Repertoire {
 public:
  // False once neither has them all.
  bool take(char32_t cp) {
    multibyte_ = true;
    in866_ = in866_ && cp < TableEnd && cp866_.byteOf[cp] >= 0;
    in437_ = in437_ && cp < TableEnd && cp437_.byteOf[cp] >= 0;
    return in866_ || in437_;
  }
  bool multibyte() const { return multibyte_; }
  Encoding encoding() const { return in866_ ? Encoding::Cp866 : in437_ ? Encoding::Cp437 : Encoding::Auto; }

 private:
  const ByteCode& cp866_ = codeFor(Encoding::Cp866);
  const ByteCode& cp437_ = codeFor(Encoding::Cp437);
  bool in866_ = true, in437_ = true, multibyte_ = false;
};

}  // namespace

Encoding singleByteFor(ByteSource& utf8, bool* multibyte, Encoding* detected) {
  Repertoire repertoire;
  bool ctrlZ = false;  // a Ctrl-Z before the bytes at hand
  if (multibyte) *multibyte = false;
  if (detected) *detected = Encoding::Auto;
  utf8.rewind();
  ByteBuffer buf(ReadSize + LongestSequence);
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
    const auto* zed = static_cast<const uint8_t*>(std::memchr(buf.data(), CtrlZ, size));
    // No byte stands for the sequence at i: where it is no UTF-8 before any
    // Ctrl-Z, the report is not UTF-8 at all, and so read as CP866.
    auto giveUp = [&](size_t at) {
      char32_t cp;
      const bool malformed = decodeUtf8(buf.data() + at, size - at, cp) == 0;
      const bool inLines = !ctrlZ && (!zed || buf.data() + at < zed);
      if (detected && malformed && inLines) *detected = Encoding::Cp866;
      return Encoding::Auto;
    };
    while (i < size) {
      i += asciiRun(buf.data() + i, size - i);
      if (i == size) break;
      size_t len = 0;
      const char32_t cp = smallCodePoint(buf.data() + i, size - i, len);
      if (len == 0) {
        if (n != 0) break;  // may finish in the next read
        return giveUp(i);
      }
      if (cp >= TableEnd) return giveUp(i);
      if (!repertoire.take(cp)) return Encoding::Auto;
      i += len;
    }
    if (zed && buf.data() + i > zed) ctrlZ = true;
    held = size - i;
    std::memmove(buf.data(), buf.data() + i, held);
    if (n == 0) break;
  }
  if (multibyte) *multibyte = repertoire.multibyte();
  return repertoire.encoding();
}

Encoding guessSingleByte(ByteSource& utf8) {
  utf8.rewind();
  ByteBuffer buf(ReadSize);
  size_t size = 0;
  while (size < buf.size()) {
    const size_t n = utf8.read(buf.data() + size, buf.size() - size);
    if (n == 0) break;
    size += n;
  }
  Repertoire repertoire;
  size_t i = size >= MarkSize && std::memcmp(buf.data(), Mark, MarkSize) == 0 ? MarkSize : 0;
  while (i < size) {
    i += asciiRun(buf.data() + i, size - i);
    if (i == size) break;
    size_t len = 0;
    const char32_t cp = smallCodePoint(buf.data() + i, size - i, len);
    if (len == 0) break;  // cut off where the piece ends
    if (!repertoire.take(cp)) return Encoding::Auto;
    i += len;
  }
  return repertoire.multibyte() ? repertoire.encoding() : Encoding::Auto;
}

struct SingleByteSource::State {
  State(ByteSource& u, Encoding e, bool l) : utf8(u), code(codeFor(e)), raw(ReadSize + LongestSequence), lenient(l) {}
  ByteSource& utf8;
  const ByteCode& code;
  std::vector<uint8_t> raw;
  size_t begin = 0, end = 0;  // the bytes of raw not yet transcoded
  bool started = false;
  bool eof = false;
  bool lenient;
  bool failed = false;  // lenient: a sequence had no byte, and the text ended there

  // A sequence no byte stands for: the report changed since singleByteFor
  // read it, or, lenient, the guess did not hold.
  void noByte() {
    if (!lenient) throw RunError(EILSEQ, sites::ModernReadReport, FileOp::Read);
    failed = true;
  }

  // More bytes after those held; false at the end of the report.
  bool refill() {
    if (eof) return false;
    if (begin > 0) {
      std::memmove(raw.data(), raw.data() + begin, end - begin);
      end -= begin;
      begin = 0;
    }
    const size_t n = utf8.read(raw.data() + end, raw.size() - end);
    if (n == 0) eof = true;
    end += n;
    return n > 0;
  }
};

SingleByteSource::SingleByteSource(ByteSource& utf8, Encoding encoding, bool lenient)
    : state_(std::make_unique<State>(utf8, encoding, lenient)) {}

bool SingleByteSource::readWhole() const {
  const State& s = *state_;
  return s.started && !s.failed && s.eof && s.begin == s.end;
}

SingleByteSource::~SingleByteSource() = default;

void SingleByteSource::rewind() {
  State& s = *state_;
  s.utf8.rewind();
  s.begin = s.end = 0;
  s.started = false;
  s.eof = false;
  s.failed = false;
}

size_t SingleByteSource::read(uint8_t* out, size_t cap) {
  State& s = *state_;
  if (!s.started) {
    while (s.end - s.begin < MarkSize && s.refill()) {
    }
    s.started = true;
    mark_ = s.end - s.begin >= MarkSize && std::memcmp(s.raw.data() + s.begin, Mark, MarkSize) == 0;
    if (mark_) s.begin += MarkSize;
  }
  const int16_t* byteOf = s.code.byteOf.data();
  const bool letterRuns = s.code.letterRuns;
  // The last three-byte character and its byte: a rule is a run of one.
  uint32_t lastKey = 0;
  uint8_t lastByte = 0;
  size_t o = 0;
  while (o < cap && !s.failed) {
    // Where a whole sequence of up to four bytes is held at every step: no
    // check of the bytes held on the way.
    const uint8_t* p = s.raw.data() + s.begin;
    const uint8_t* safe = s.raw.data() + (s.end >= LongestSequence ? s.end - (LongestSequence - 1) : 0);
#if defined(__GNUC__) && defined(__SSE2__)
    const uint8_t* held = s.raw.data() + s.end;
#endif
    const uint8_t* start = p;
    while (p < safe && o < cap) {
      const uint8_t b0 = *p;
      if (b0 < FirstNonAscii) {
        if (p + AsciiBlock <= safe && o + AsciiBlock <= cap) {
          const size_t run = copyAsciiLead(p, out + o);  // at least b0
          o += run;
          p += run;
          continue;
        }
        out[o++] = b0;
        ++p;
        continue;
      }
#if defined(__GNUC__) && defined(__SSE2__)
      if ((b0 & 0xFE) == 0xD0 && letterRuns && p + 16 <= held && o + LetterBlock <= cap) {
        if (const size_t run = copyLetterLead(p, out + o)) {
          o += run;
          p += 2 * run;
          continue;
        }
      }
#endif
      int byte = -1;
      const uint8_t* at = p;
      if (b0 < 0xE0) {  // two bytes (from 0xC2), or no lead byte
        if (b0 >= 0xC2 && (p[1] & 0xC0) == 0x80) byte = byteOf[(unsigned{b0 & 0x1Fu} << 6) | (p[1] & 0x3Fu)];
        p += 2;
      } else {
        const uint32_t key = b0 | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
        if (key == lastKey) {
          out[o++] = lastByte;
          p += 3;
          continue;
        }
        if (b0 <= 0xE2 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
          const unsigned cp = (unsigned{b0 & 0x0Fu} << 12) | (unsigned{p[1] & 0x3Fu} << 6) | (p[2] & 0x3Fu);
          if (cp >= 0x800 && cp < TableEnd) byte = byteOf[cp];
          p += 3;
          if (byte >= 0) {
            lastKey = key;
            lastByte = static_cast<uint8_t>(byte);
#if defined(__GNUC__) && defined(__SSE2__)
            // The same character next, as in a rule: the rest of it sixteen at a time.
            Repeated rule;
            if (p + sizeof rule.bytes <= held && o + 1 + 16 <= cap && std::memcmp(p, at, 3) == 0) {
              out[o++] = lastByte;
              rule.set(key);
              size_t run;
              do {
                run = repeatsAt(p, rule);  // at least the next
                std::memset(out + o, lastByte, 16);
                o += run;
                p += 3 * run;
              } while (run == 16 && p + sizeof rule.bytes <= held && o + 16 <= cap);
              continue;
            }
#endif
          }
        }
      }
      if (byte < 0) {
        p = at;
        s.noByte();
        break;
      }
      out[o++] = static_cast<uint8_t>(byte);
    }
    s.begin += static_cast<size_t>(p - start);
    if (s.failed) break;
    if (o == cap) break;
    // Fewer than four bytes held: more, or the last of the report one by one.
    const size_t avail = s.end - s.begin;
    if (s.refill()) continue;
    if (avail == 0) break;
    const uint8_t* q = s.raw.data() + s.begin;
    if (q[0] >= FirstNonAscii) {
      char32_t cp;
      const size_t len = decodeUtf8(q, avail, cp);
      if (len == 0 || cp >= TableEnd || byteOf[cp] < 0) {
        s.noByte();
        break;
      }
      out[o++] = static_cast<uint8_t>(byteOf[cp]);
      s.begin += len;
    } else {
      out[o++] = q[0];
      ++s.begin;
    }
  }
  return o;
}

Utf8Sink::Utf8Sink(ByteSink& utf8, Encoding encoding, bool mark) : out_(utf8), encoding_(encoding), mark_(mark) {}

// Into room the sink lends where it lends any, so that the bytes are
// copied once.
void Utf8Sink::write(const uint8_t* bytes, size_t n) {
  constexpr size_t Piece = 1 << 14;  // bytes transcoded into one room
  const ByteCode& code = codeFor(encoding_);
  uint8_t own[3 * Piece + MarkSize + 1];
  for (size_t i = 0; i < n || mark_;) {
    const size_t take = std::min(Piece, n - i);
    size_t room = 0;
    uint8_t* dst = out_.reserve(3 * take + MarkSize + 1, room);
    if (!dst || room < 3 * take + MarkSize + 1) dst = nullptr;
    uint8_t* buf = dst ? dst : own;
    size_t o = 0;
    if (mark_) {
      std::memcpy(buf, Mark, MarkSize);
      o = MarkSize;
      mark_ = false;
    }
    for (size_t k = i; k < i + take; ++k) {
      const uint8_t b = bytes[k];
      if (b < FirstNonAscii) {
        // The room holds three bytes for each one still to come.
        if (k + AsciiBlock <= i + take) {
          const size_t run = copyAsciiLead(bytes + k, buf + o);  // at least b
          o += run;
          k += run - 1;
          continue;
        }
        buf[o++] = b;
        continue;
      }
      const std::array<uint8_t, 4>& u = code.utf8[b];
      std::memcpy(buf + o, u.data() + 1, 3);  // the room past the character is written over next
      o += u[0];
    }
    if (dst) {
      out_.commit(o);
    } else if (o > 0) {
      out_.write(own, o);
    }
    i += take;
  }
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
