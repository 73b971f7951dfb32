/*
 * Converts test text between CP866, UTF-8 and other single-byte encodings, one character at a time
 * by way of its Unicode value.
 */
#include "testing/recode.h"

#include <stdexcept>

#include "text/encoding.h"

namespace narrowtab::testing {

std::string cp866ToUtf8(std::string_view cp866) {
  std::string out;
  for (char c : cp866) {
    uint8_t buf[4];
    size_t n = encodeUtf8(cp866ToUnicode(static_cast<uint8_t>(c)), buf);
    out.append(reinterpret_cast<const char*>(buf), n);
  }
  return out;
}

std::string utf8ToCp866(std::string_view utf8) {
  std::string out;
  const auto* p = reinterpret_cast<const uint8_t*>(utf8.data());
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp;
    size_t n = decodeUtf8(p + i, utf8.size() - i, cp);
    // A length of 0 from the decoder also becomes -1, so malformed input ends in the throw below
    // and i moves forward on each pass that gets beyond it.
    int b = n ? unicodeToCp866(cp) : -1;
    if (b < 0) throw std::invalid_argument("not CP866 text");
    out.push_back(static_cast<char>(b));
    i += n;
  }
  return out;
}

std::string crlfToLf(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a CR right before a LF is dropped: "a\r\r\n" becomes "a\r\n".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i]);
  }
  return out;
}

std::optional<std::string> cp866To(Encoding encoding, std::string_view cp866) {
  std::string out;
  out.reserve(cp866.size());
  for (char c : cp866) {
    const char32_t cp = cp866ToUnicode(static_cast<uint8_t>(c));
    int found = -1;
    for (int b = 0; b < 256 && found < 0; ++b) {
      if (singleByteToUnicode(encoding, static_cast<uint8_t>(b)) == cp) found = b;
    }
    if (found >= 0) {
      // U+2500 to U+257F is Unicode's box drawing block.
      out += static_cast<char>(found);
    } else if (cp >= 0x2500 && cp <= 0x257F) {
      return std::nullopt;
    } else {
      out += '?';
    }
  }
  return out;
}

}  // namespace narrowtab::testing
