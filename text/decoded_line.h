#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/char_class.h"
#include "text/encoding.h"
#include "text/wide_vectors.h"

namespace narrowtab {

// One character of a line as it is displayed, with the zero-width characters
// that follow it (combining marks, controls) folded in.
struct Glyph {
  // Not initialised: a line's glyphs are written in place as it is decoded.
  Glyph() {}
  Glyph(uint32_t byte, uint32_t size, uint32_t column, uint8_t width, CharClass cls, char32_t cp)
      : byte(byte), size(size), column(column), width(width), cls(cls), cp(cp) {}

  uint32_t byte;    // where its bytes start in the line body
  uint32_t size;    // how many bytes it has
  uint32_t column;  // its first display column; column 0 follows the prefix
  uint8_t width;    // 1 or 2
  CharClass cls;    // Blank and Horizontal only without folded characters
  char32_t cp;      // the first code point; an invalid byte is U+DC00 + byte
};

// A line body split into its printer-control prefix and its glyphs. The
// prefix is what takes no column before the first glyph: a byte-order mark
// on the first line, ESC sequences, SI, form feeds and other controls, and
// zero-width characters. Decoding a line allocates nothing once the vectors
// have grown to the longest line.
//
// A line of a single-byte encoding whose bytes after the prefix are each one glyph of one column
// (no tab, no control) is only classified when decoded, and its bytes kept:
// its glyphs are made when first asked for.
struct ByteTables;

class DecodedLine {
 public:
  // The longest body decoded glyph by glyph. A longer one is only looked
  // through for what its paragraph needs (empty, a form feed, a tab, a
  // vertical or any box character) and has no glyphs: no table is narrowed
  // through it and it stays as it is, so that memory is bounded on a line
  // of any length.
  static constexpr size_t MaxDecodedBytes = size_t{1} << 20;

  void decode(const uint8_t* body, size_t size, Encoding encoding, bool firstLine);
  // Classifies sixteen bytes a step even where the processor has vectors of
  // thirty-two: for tests, which hold the two to each other.
  void useNarrowVectors() { wideVectors_ = false; }
  // Longer than MaxDecodedBytes: see there.
  bool oversized() const { return oversized_; }

  size_t prefixSize() const { return prefixSize_; }
  bool formFeed() const { return formFeed_; }  // the prefix holds a form feed
  bool hasTab() const { return hasTab_; }
  bool hasVertical() const { return hasVertical_; }
  // Only blanks, tabs and controls.
  bool empty() const { return empty_; }
  // Display columns up to the end of the last glyph that is not blank.
  uint32_t width() const { return width_; }
  const std::vector<Glyph>& glyphs() const {
    if (!glyphsMade_) makeGlyphs();
    return glyphs_;
  }
  // Every glyph takes one column and is one byte: glyph i is the byte at
  // prefixSize() + i, at column i. Its classes are then classes().
  bool singleColumns() const { return singleColumns_; }
  // With singleColumns(): the class of every glyph, one per column. The
  // classes alone fix every glyph's column, width and class.
  const ClassRow& classes() const { return classes_; }
  // The code point of glyph i, without the glyphs made where they are not.
  char32_t codePointAt(size_t i) const;
  // Its box arms (boxArms of its code point), the same way.
  uint8_t boxArmsOf(size_t i) const;
  // How many glyphs, and glyph i's column, width and class, without the
  // glyphs made where they are not.
  size_t glyphCount() const { return singleColumns_ ? classes_.size() : glyphs_.size(); }
  uint32_t columnOf(size_t i) const { return singleColumns_ ? static_cast<uint32_t>(i) : glyphs_[i].column; }
  uint32_t widthOf(size_t i) const { return singleColumns_ ? 1 : glyphs_[i].width; }
  CharClass classOf(size_t i) const { return singleColumns_ ? classes_[i] : glyphs_[i].cls; }
  // With singleColumns(): a hash of classes(), worked out once a decode.
  uint64_t layoutHash() const {
    if (!hashMade_) makeHash();
    return layoutHash_;
  }
  // With singleColumns(): the layout of classes() in a word for every
  // thirty-two columns, whether each is printed (neither blank nor
  // horizontal) in its low half and a box character in its high half, the
  // columns past the end neither. With the number of classes they fix them.
  // layoutWordCount() of them, (classes().size() + 31) / 32.
  const uint64_t* layoutWords() const {
    if (!hashMade_) makeHash();
    return layoutWords_.data();
  }
  size_t layoutWordCount() const { return (classes_.size() + 31) / 32; }
  // With singleColumns(): the layout of `width` columns from `first` on (at
  // most 32 of them, all of the line's), in one word as layoutWords has
  // it, printed in the low half and box in the high.
  uint64_t layoutOf(uint32_t first, uint32_t width) const {
    if (width == 0) return 0;
    const uint64_t* words = layoutWords();
    const uint32_t k = first / 32, at = first % 32;
    // The columns lie in word k, and in word k + 1 past its 32nd column.
    const uint64_t low = words[k], high = at + width > 32 ? words[k + 1] : 0;
    const uint64_t printed = ((high << 32) | (low & 0xFFFFFFFFu)) >> at;
    const uint64_t box = ((high & ~uint64_t{0xFFFFFFFFu}) | (low >> 32)) >> at;
    const uint64_t mask = width == 32 ? 0xFFFFFFFFu : (uint64_t{1} << width) - 1;
    return (printed & mask) | (box & mask) << 32;
  }

 private:
  bool classifyBytes(const uint8_t* body, size_t from, size_t size);
  void lookThrough(const uint8_t* body, size_t from, size_t size);
  void makeGlyphs() const;
  void makeHash() const;

  Encoding encoding_ = Encoding::Cp866;
  const ByteTables* tables_ = nullptr;  // of encoding_, once a line is decoded
  mutable std::vector<Glyph> glyphs_;
  ClassRow classes_;
  // With singleColumns(): the body after the prefix, and 32 blanks.
  std::vector<uint8_t, UnfilledAllocator<uint8_t>> bytes_;
  mutable bool glyphsMade_ = true;
  mutable bool hashMade_ = false;
  mutable uint64_t layoutHash_ = 0;
  // Grown to the longest line's, never shrunk.
  mutable std::vector<uint64_t, UnfilledAllocator<uint64_t>> layoutWords_;
  bool singleColumns_ = false;
  size_t prefixSize_ = 0;
  uint32_t width_ = 0;
  bool formFeed_ = false;
  bool hasTab_ = false;
  bool hasVertical_ = false;
  bool empty_ = true;
  bool oversized_ = false;
  bool wideVectors_ = hasWideVectors();
};

// The length of the printer-control prefix at the start of a line body.
size_t printerPrefixSize(const uint8_t* body, size_t size, bool& formFeed);

}  // namespace narrowtab
