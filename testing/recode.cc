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
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace narrowtab::testing
