#include "platform/cp866.h"

namespace narrowtab {

namespace {

// The code point of a CP866 byte, or 0 for a byte that is not converted.
char32_t codePoint(uint8_t b) {
  if (b < 0x80) return b;
  if (b <= 0xAF) return 0x0410 + (b - 0x80);  // А..Я, а..п
  if (b >= 0xE0 && b <= 0xEF) return 0x0440 + (b - 0xE0);  // р..я
  if (b == 0xF0) return 0x0401;  // Ё
  if (b == 0xF1) return 0x0451;  // ё
  return 0;
}

}  // namespace

size_t cp866ToUtf8(std::span<const uint8_t> in, std::span<char> out) {
  size_t n = 0;
  for (uint8_t b : in) {
    char32_t c = codePoint(b);
    char bytes[2];
    size_t len = 0;
    if (c == 0) {
      bytes[0] = '?';
      len = 1;
    } else if (c < 0x80) {
      bytes[0] = static_cast<char>(c);
      len = 1;
    } else {
      bytes[0] = static_cast<char>(0xC0 | (c >> 6));
      bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
      len = 2;
    }
    if (n + len > out.size()) break;
    for (size_t i = 0; i < len; ++i) out[n++] = bytes[i];
  }
  return n;
}

size_t cp866ToUtf16(std::span<const uint8_t> in, std::span<char16_t> out) {
  size_t n = 0;
  for (uint8_t b : in) {
    if (n == out.size()) break;
    const char32_t c = codePoint(b);
    out[n++] = c == 0 ? u'?' : static_cast<char16_t>(c);
  }
  return n;
}

}  // namespace narrowtab
