#include "text/decoded_line.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace narrowtab {
namespace {

constexpr uint8_t Esc = 0x1B;
constexpr uint8_t FormFeed = 0x0C;
constexpr uint8_t Tab = 0x09;
constexpr uint8_t SpaceByte = 0x20;
constexpr uint8_t DeleteByte = 0x7F;
constexpr uint8_t FirstBoxByte = 0xB3;          // │ in CP866
constexpr uint8_t LastBoxByte = 0xDA;           // ┌
constexpr uint8_t LightHorizontalByte = 0xC4;   // ─
constexpr uint8_t DoubleHorizontalByte = 0xCD;  // ═
constexpr uint8_t Bom[3] = {0xEF, 0xBB, 0xBF};
constexpr uint8_t Utf8BoxLead = 0xE2;    // the lead byte of ─ to ╿
constexpr char32_t Delete = 0x7F;        // DEL, then the C1 controls
constexpr char32_t NoBreakSpace = 0xA0;  // the first code point after them
constexpr uint8_t FirstNonAscii = 0x80;
constexpr char32_t InvalidBase = 0xDC00;  // an invalid byte b is U+DC00 + b
// Longest ESC sequence taken as one control: PCL's ESC ( s 16.66 H and the like.
constexpr size_t MaxEscape = 32;

// What a byte of a single-byte encoding is, once for all 256, and what it
// says of a line.
constexpr uint8_t NotOneColumn = 1;  // a tab, or a byte of no column
constexpr uint8_t SeenVertical = 2;
constexpr uint8_t SeenInk = 4;  // not a blank

struct ByteGlyph {
  char32_t cp;
  uint8_t width;
  CharClass cls;
};

}  // namespace

// What each byte of a single-byte encoding is.
struct ByteTables {
  std::array<ByteGlyph, 256> glyphs;
  std::array<CharClass, 256> cls;
  std::array<uint8_t, 256> flags;
  std::array<uint8_t, 256> arms;  // boxArms
};

namespace {

ByteTables makeTables(Encoding encoding) {
  ByteTables t{};
  for (int b = 0; b < 256; ++b) {
    char32_t cp = singleByteToUnicode(encoding, static_cast<uint8_t>(b));
    ByteGlyph g{cp, static_cast<uint8_t>(displayWidth(cp)), classify(cp)};
    t.glyphs[b] = g;
    t.cls[b] = g.cls;
    t.arms[b] = boxArms(cp);
    uint8_t f = 0;
    // A line of one-column glyphs holds only blanks, horizontals,
    // verticals and text, which its layout words fix; a diagonal box
    // character (no code page here has one) takes the glyph path.
    if (g.width != 1 || g.cls == CharClass::Tab || g.cls == CharClass::BoxOther) f |= NotOneColumn;
    if (g.cls == CharClass::Vertical) f |= SeenVertical;
    if (g.cls != CharClass::Blank) f |= SeenInk;
    t.flags[b] = f;
  }
  return t;
}

// The tables of a single-byte encoding; CP866's for UTF-8, whose ASCII is
// the same.
const ByteTables& tablesFor(Encoding encoding) {
  static const ByteTables cp866 = makeTables(Encoding::Cp866);
  static const ByteTables cp437 = makeTables(Encoding::Cp437);
  static const ByteTables cp850 = makeTables(Encoding::Cp850);
  static const ByteTables koi8r = makeTables(Encoding::Koi8r);
  switch (encoding) {
    case Encoding::Cp437:
      return cp437;
    case Encoding::Cp850:
      return cp850;
    case Encoding::Koi8r:
      return koi8r;
    default:
      return cp866;
  }
}

// CP437 draws its boxes with the same bytes as CP866, and has no other
// blanks, controls or glyphs of other than one column: the vector rule
// below is both's.
bool boxesAsCp866(Encoding encoding) { return encoding == Encoding::Cp866 || encoding == Encoding::Cp437; }

// ESC followed by one of these takes one parameter byte (ESC/P).
bool escTakesParameter(uint8_t b) { return std::memchr("!xlQCJAWwkp3U-", b, 14) != nullptr; }

// ESC followed by one of these is a parametrised sequence that ends with a
// capital letter (PCL).
bool escIsParametrised(uint8_t b) { return b == '(' || b == ')' || b == '&' || b == '*'; }

}  // namespace

size_t printerPrefixSize(const uint8_t* body, size_t size, bool& formFeed) {
  formFeed = false;
  size_t i = 0;
  while (i < size) {
    uint8_t b = body[i];
    if (b == Esc) {
      if (i + 1 >= size) return i + 1;
      uint8_t c = body[i + 1];
      if (escIsParametrised(c)) {
        size_t j = i + 2;
        size_t limit = i + MaxEscape < size ? i + MaxEscape : size;
        while (j < limit && !(body[j] >= '@' && body[j] <= 'Z')) ++j;
        i = j < limit ? j + 1 : limit;
      } else if (escTakesParameter(c)) {
        i = i + 3 < size ? i + 3 : size;
      } else {
        i += 2;
      }
    } else if (b < SpaceByte && b != Tab) {
      if (b == FormFeed) formFeed = true;
      ++i;
    } else {
      break;
    }
  }
  return i;
}

namespace {

// The layout hash, thirty-two columns a block: for block k two bits of each
// column, whether it is printed (neither blank nor horizontal) and whether
// it is a box character (vertical or horizontal), which fix the classes of a
// line of one-column glyphs (the columns past the end are blanks), in one
// word, multiplied on its own so that the multiplications do not wait on
// each other; the blocks' places are in the odd constants.
constexpr uint64_t Odd[4] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                             0xD6E8FEB86659FD93ull};
uint64_t startHash(size_t n) { return n * Odd[0]; }
uint64_t layoutWord(uint32_t printed, uint32_t box) { return printed | uint64_t{box} << 32; }
uint64_t hashBlock(uint64_t w, uint64_t k) {
  uint64_t x = (w + k) * Odd[k & 3];
  return x ^ (x >> 31);
}
uint64_t finishHash(uint64_t h) {
  h *= Odd[1];
  return h ^ (h >> 29);
}

#if defined(__GNUC__) && defined(__SSE2__)
// What the blocks of a line's bytes gave: the hash so far, and whether some
// byte was a control, a vertical, or anything but a blank.
struct BlockScan {
  uint64_t hash;
  uint64_t* words;  // the layout's, a word a block
  uint32_t control = 0, vertical = 0, ink = 0;
};

// The classes of a vector of bytes, for the encodings that draw boxes as
// CP866 does, by the rule the table follows (a test holds the two to every
// byte): ─ and ═ are horizontal, the rest of 0xB3 to 0xDA vertical, a space
// blank, controls and DEL take no column. Sets the lanes of the blanks, the
// box characters, the horizontals and the controls.
template <typename Bytes>
[[gnu::always_inline]] inline void classesOf(const Bytes& v, Bytes& cls, Bytes& blank, Bytes& box, Bytes& horizontal,
                                             Bytes& control) {
  blank = (Bytes)(v == SpaceByte);
  // The box bytes are one range: one wrapping subtraction and one compare.
  box = (Bytes)((Bytes)(v - FirstBoxByte) <= static_cast<uint8_t>(LastBoxByte - FirstBoxByte));
  horizontal = (Bytes)(v == LightHorizontalByte) | (Bytes)(v == DoubleHorizontalByte);
  control = (Bytes)(v < SpaceByte) | (Bytes)(v == DeleteByte);
  // Text but where a box or a blank; a box vertical but where horizontal.
  cls = ~(box | blank) & static_cast<uint8_t>(CharClass::Text);
  cls |= (box & ~horizontal) & static_cast<uint8_t>(CharClass::Vertical);
  cls |= horizontal & static_cast<uint8_t>(CharClass::Horizontal);
  static_assert(static_cast<uint8_t>(CharClass::Blank) == 0);
}

typedef uint8_t Bytes16 __attribute__((vector_size(16)));
typedef char Chars16 __attribute__((vector_size(16)));

// Sixteen bytes at `from`, their classes to `out`; the printed and box
// columns' bits into the low or high half of `printed` and `box`, as `high`
// says.
[[gnu::always_inline]] inline void scanBlock(const uint8_t* from, CharClass* out, bool high, uint32_t& printed,
                                             uint32_t& box, BlockScan& s) {
  auto bits = [](Bytes16 m) { return static_cast<uint32_t>(__builtin_ia32_pmovmskb128((Chars16)m)); };
  Bytes16 v, cls, blank, boxes, horizontal, control;
  std::memcpy(&v, from, 16);
  classesOf(v, cls, blank, boxes, horizontal, control);
  std::memcpy(out, &cls, 16);
  // A vertical is a printed box character; whatever is no blank is printed
  // or a box character.
  const uint32_t printedBits = bits(~(blank | horizontal)), boxBits = bits(boxes);
  const int shift = high ? 16 : 0;
  printed |= printedBits << shift;
  box |= boxBits << shift;
  s.control |= bits(control);
  s.vertical |= boxBits & printedBits;
  s.ink |= printedBits | boxBits;
}

// The blocks of sixteen from column k on, up to `padded` (n of them the
// line's, the last one's from `last`), two to a block of the hash; returns
// `padded`.
[[gnu::always_inline]] inline size_t scanPairs(const uint8_t* p, size_t k, size_t n, size_t padded, const uint8_t* last,
                                               CharClass* out, BlockScan& s) {
  for (; k < padded; k += 32) {
    uint32_t printed = 0, box = 0;
    scanBlock(k + 16 <= n ? p + k : last, out + k, false, printed, box, s);
    if (k + 16 < padded) scanBlock(k + 32 <= n ? p + k + 16 : last, out + k + 16, true, printed, box, s);
    const uint64_t w = layoutWord(printed, box);
    s.words[k / 32] = w;
    s.hash += hashBlock(w, k / 32);
  }
  return padded;
}

// Every block of the `padded` bytes, sixteen at a time.
size_t scanNarrow(const uint8_t* p, size_t n, size_t padded, const uint8_t* last, CharClass* out, BlockScan& s) {
  BlockScan held = s;  // not in `s`: the classes written may stand for any bytes
  scanPairs(p, 0, n, padded, last, out, held);
  s = held;
  return padded;
}

#if defined(__x86_64__)
typedef uint8_t Bytes32 __attribute__((vector_size(32)));
typedef char Chars32 __attribute__((vector_size(32)));

__attribute__((target("avx2"), always_inline)) inline uint32_t bits(const Bytes32& m) {
  return static_cast<uint32_t>(__builtin_ia32_pmovmskb256((Chars32)m));
}

// The same, thirty-two bytes a step, a block of the hash each: the same
// classes, flags and hash. The bytes past the n of the line are blanks up to
// the next multiple of 32, and so are the classes written for them; returns
// that multiple.
__attribute__((target("avx2"))) size_t scanWide(const uint8_t* p, size_t n, CharClass* out, BlockScan& s) {
  size_t k = 0;
  BlockScan held = s;  // not in `s`: the classes written may stand for any bytes
  Bytes32 controls = {};
  for (; k < n; k += 32) {
    Bytes32 v, cls, blank, box, horizontal, control;
    std::memcpy(&v, p + k, 32);
    classesOf(v, cls, blank, box, horizontal, control);
    std::memcpy(out + k, &cls, 32);
    // As scanBlock's.
    const uint32_t printedBits = bits(~(blank | horizontal)), boxBits = bits(box);
    const uint64_t w = layoutWord(printedBits, boxBits);
    held.words[k / 32] = w;
    held.hash += hashBlock(w, k / 32);
    controls |= control;
    held.vertical |= boxBits & printedBits;
    held.ink |= printedBits | boxBits;
  }
  held.control |= bits(controls);
  s = held;
  return k;
}
#endif
#endif

}  // namespace

bool DecodedLine::classifyBytes(const uint8_t* body, size_t from, size_t size) {
  const ByteTables& t = *tables_;
  size_t n = size - from;
  // The classes are made a whole number of vectors at a time: the bytes
  // are kept with a vector of blanks after them, which the last vector
  // reads.
  constexpr size_t Blanks = 32;
#if defined(__GNUC__) && defined(__x86_64__)
  const size_t step = wideVectors_ && boxesAsCp866(encoding_) ? 32 : 16;
#else
  const size_t step = 16;
#endif
  size_t padded = (n + step - 1) / step * step;
  bytes_.resize(n + Blanks);
  if (n > 0) std::memcpy(bytes_.data(), body + from, n);
  std::memset(bytes_.data() + n, SpaceByte, Blanks);
  classes_.resize(padded);
  const uint8_t* p = bytes_.data();
  const uint8_t* last = p + padded - std::min<size_t>(padded, 16);
  CharClass* out = classes_.data();
  uint8_t flags = 0;
  size_t k = 0;
#if defined(__GNUC__) && defined(__SSE2__)
  const bool vectors = boxesAsCp866(encoding_);
  if (vectors) {
    if (layoutWords_.size() < (padded + 31) / 32) layoutWords_.resize((padded + 31) / 32);
    BlockScan scan{startHash(n), layoutWords_.data()};
#if defined(__x86_64__)
    if (wideVectors_) {
      k = scanWide(p, n, out, scan);
    } else {
      k = scanNarrow(p, n, padded, last, out, scan);
    }
#else
    k = scanNarrow(p, n, padded, last, out, scan);
#endif
    if (scan.control) flags |= NotOneColumn;
    if (scan.vertical) flags |= SeenVertical;
    if (scan.ink) flags |= SeenInk;
    layoutHash_ = finishHash(scan.hash);
    hashMade_ = true;
  }
#endif
  for (; k < n; ++k) {
    out[k] = t.cls[p[k]];
    flags |= t.flags[p[k]];
  }
  classes_.resize(n);
  if (flags & NotOneColumn) {
    classes_.clear();
    return false;
  }
  size_t w = n;
  while (w > 0 && out[w - 1] == CharClass::Blank) --w;
  width_ = static_cast<uint32_t>(w);
  hasVertical_ = (flags & SeenVertical) != 0;
  empty_ = (flags & SeenInk) == 0;
  prefixSize_ = from;
  singleColumns_ = true;
  glyphsMade_ = false;
  return true;
}

// Any box character counts as a vertical here: the line then starts a
// candidate, which it keeps from being a table.
void DecodedLine::lookThrough(const uint8_t* body, size_t from, size_t size) {
  oversized_ = true;
  classes_.clear();
  glyphsMade_ = true;
  prefixSize_ = from;
  const ByteTables& t = tablesFor(encoding_);
  const bool utf8 = encoding_ == Encoding::Utf8;
  for (size_t i = from; i < size; ++i) {
    const uint8_t b = body[i];
    if (b == Tab) hasTab_ = true;
    if (b > SpaceByte && b != DeleteByte) empty_ = false;
    if (utf8) {
      // U+2500 to U+257F: E2 94 80 to E2 95 BF.
      if (b == Utf8BoxLead && i + 1 < size && (body[i + 1] == 0x94 || body[i + 1] == 0x95)) hasVertical_ = true;
    } else if (t.cls[b] == CharClass::Vertical || t.cls[b] == CharClass::Horizontal) {
      hasVertical_ = true;
    }
  }
  width_ = 0;
}

char32_t DecodedLine::codePointAt(size_t i) const {
  if (glyphsMade_) return glyphs_[i].cp;
  return tables_->glyphs[bytes_[i]].cp;
}

uint8_t DecodedLine::boxArmsOf(size_t i) const {
  if (glyphsMade_) return boxArms(glyphs_[i].cp);
  return tables_->arms[bytes_[i]];
}

void DecodedLine::makeGlyphs() const {
  const auto& table = tables_->glyphs;
  size_t n = classes_.size();
  glyphs_.resize(n);
  const uint8_t* p = bytes_.data();
  for (size_t k = 0; k < n; ++k) {
    glyphs_[k] =
        Glyph(static_cast<uint32_t>(prefixSize_ + k), 1, static_cast<uint32_t>(k), 1, classes_[k], table[p[k]].cp);
  }
  glyphsMade_ = true;
}

// The same hash as classifyBytes makes on the way, where it did not.
void DecodedLine::makeHash() const {
  size_t n = classes_.size();
  uint64_t h = startHash(n);
  if (layoutWords_.size() < (n + 31) / 32) layoutWords_.resize((n + 31) / 32);
  for (size_t i = 0, k = 0; i < n; i += 32, ++k) {
    uint32_t printed = 0, box = 0;
    for (size_t j = i; j < n && j < i + 32; ++j) {
      const uint32_t bit = uint32_t{1} << (j - i);
      const CharClass c = classes_[j];
      if (c != CharClass::Blank && c != CharClass::Horizontal) printed |= bit;
      if (c == CharClass::Vertical || c == CharClass::Horizontal) box |= bit;
    }
    layoutWords_[k] = layoutWord(printed, box);
    h += hashBlock(layoutWords_[k], k);
  }
  layoutHash_ = finishHash(h);
  hashMade_ = true;
}

void DecodedLine::decode(const uint8_t* body, size_t size, Encoding encoding, bool firstLine) {
  glyphs_.clear();
  hashMade_ = false;
  glyphsMade_ = true;
  singleColumns_ = false;
  hasTab_ = hasVertical_ = false;
  empty_ = true;
  width_ = 0;
  size_t i = 0;
  if (tables_ == nullptr || encoding != encoding_) tables_ = &tablesFor(encoding);
  encoding_ = encoding;
  oversized_ = false;
  bool utf8 = encoding == Encoding::Utf8;
  if (utf8 && firstLine && size >= 3 && std::memcmp(body, Bom, 3) == 0) i = 3;
  bool ff = false;
  i += printerPrefixSize(body + i, size - i, ff);
  formFeed_ = ff;
  if (size - i > MaxDecodedBytes) {
    lookThrough(body, i, size);
    return;
  }
  if (!utf8 && classifyBytes(body, i, size)) return;
  classes_.clear();
  uint32_t column = 0;
  const auto& table = tablesFor(encoding).glyphs;
  auto add = [&](size_t start, size_t len, char32_t cp, int width, CharClass cls) {
    if (width == 0) {
      if (glyphs_.empty()) return;  // folded into the prefix
      Glyph& last = glyphs_.back();
      last.size = static_cast<uint32_t>(start + len - last.byte);
      if (last.cls == CharClass::Blank || last.cls == CharClass::Horizontal) {
        // No longer filler: removing it would lose what is folded in.
        bool control = cp < SpaceByte || (cp >= Delete && cp < NoBreakSpace);
        if (last.cls == CharClass::Horizontal || !control) {
          empty_ = false;
          width_ = last.column + last.width;
        }
        last.cls = CharClass::Text;
      }
      return;
    }
    glyphs_.emplace_back(static_cast<uint32_t>(start), static_cast<uint32_t>(len), column, static_cast<uint8_t>(width),
                         cls, cp);
    column += static_cast<uint32_t>(width);
    if (cls == CharClass::Tab) {
      hasTab_ = true;
    } else if (cls != CharClass::Blank) {
      empty_ = false;
      width_ = column;
      if (cls == CharClass::Vertical) hasVertical_ = true;
    }
  };
  size_t prefixEnd = i;
  prefixSize_ = prefixEnd;
  if (!utf8) {
    // One byte, one glyph, but for the controls that fold into the one before.
    glyphs_.resize(size - i);
    size_t n = 0;
    for (; i < size; ++i) {
      const ByteGlyph& g = table[body[i]];
      if (g.width != 1 || g.cls == CharClass::Tab) {
        glyphs_.resize(n);
        add(i, 1, g.cp, g.width, g.cls);
        if (glyphs_.empty()) prefixSize_ = i + 1;
        n = glyphs_.size();
        glyphs_.resize(n + (size - i - 1));
        continue;
      }
      glyphs_[n++] = Glyph(static_cast<uint32_t>(i), 1, column, 1, g.cls, g.cp);
      ++column;
      if (g.cls != CharClass::Blank) {
        empty_ = false;
        width_ = column;
        if (g.cls == CharClass::Vertical) hasVertical_ = true;
      }
    }
    glyphs_.resize(n);
  } else {
    while (i < size) {
      size_t start = i;
      uint8_t b = body[i];
      if (b < FirstNonAscii) {
        const ByteGlyph& g = table[b];
        ++i;
        add(start, 1, g.cp, g.width, g.cls);
      } else {
        char32_t cp;
        size_t len = decodeUtf8(body + i, size - i, cp);
        if (len == 0) {
          ++i;
          add(start, 1, InvalidBase + b, 1, CharClass::Text);
        } else {
          i += len;
          add(start, len, cp, displayWidth(cp), classify(cp));
        }
      }
      if (glyphs_.empty()) prefixSize_ = i;
    }
  }
}

}  // namespace narrowtab
