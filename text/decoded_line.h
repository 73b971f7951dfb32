#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/char_class.h"
#include "text/encoding.h"

namespace narrowtab {

// One character of a line as it is displayed, with the zero-width characters
// that follow it (combining marks, controls) folded in.
struct Glyph {
  // Not initialised: a line's glyphs are written in place as it is decoded.
  Glyph() {}
  Glyph(uint32_t byte, uint32_t size, uint32_t column, uint8_t width, CharClass cls, char32_t cp)
      : byte(byte), size(size), column(column), width(width), cls(cls), cp(cp) {}

  uint32_t byte;     // where its bytes start in the line body
  uint32_t size;     // how many bytes it has
  uint32_t column;   // its first display column; column 0 follows the prefix
  uint8_t width;     // 1 or 2
  CharClass cls;     // Blank and Horizontal only without folded characters
  char32_t cp;       // the first code point; an invalid byte is U+DC00 + byte
};

// A line body split into its printer-control prefix and its glyphs. The
// prefix is what takes no column before the first glyph: a byte-order mark
// on the first line, ESC sequences, SI, form feeds and other controls, and
// zero-width characters. Decoding a line allocates nothing once the vectors
// have grown to the longest line.
class DecodedLine {
 public:
  void decode(const uint8_t* body, size_t size, Encoding encoding, bool firstLine);

  size_t prefixSize() const { return prefixSize_; }
  bool formFeed() const { return formFeed_; }  // the prefix holds a form feed
  bool hasTab() const { return hasTab_; }
  bool hasVertical() const { return hasVertical_; }
  // Only blanks, tabs and controls.
  bool empty() const { return empty_; }
  // Display columns up to the end of the last glyph that is not blank.
  uint32_t width() const { return width_; }
  const std::vector<Glyph>& glyphs() const { return glyphs_; }

 private:
  std::vector<Glyph> glyphs_;
  size_t prefixSize_ = 0;
  uint32_t width_ = 0;
  bool formFeed_ = false;
  bool hasTab_ = false;
  bool hasVertical_ = false;
  bool empty_ = true;
};

// The length of the printer-control prefix at the start of a line body.
size_t printerPrefixSize(const uint8_t* body, size_t size, bool& formFeed);

}  // namespace narrowtab
