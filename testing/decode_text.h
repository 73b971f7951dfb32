#pragma once

#include <string>

#include "testing/recode.h"
#include "text/decoded_line.h"

namespace narrowtab::testing {

// A UTF-8 line body decoded as the engine decodes it.
inline DecodedLine decodeUtf8Line(const std::string& body) {
  DecodedLine d;
  d.decode(reinterpret_cast<const uint8_t*>(body.data()), body.size(), Encoding::Utf8, false);
  return d;
}

// A CP866 line body decoded as the engine decodes it, from its bytes
// (`bytes`, its classes), and the same text in UTF-8 glyph by glyph
// (`glyphs`).
inline void decodeBothWays(const std::string& cp866, DecodedLine& bytes, DecodedLine& glyphs) {
  bytes.decode(reinterpret_cast<const uint8_t*>(cp866.data()), cp866.size(), Encoding::Cp866, false);
  const std::string utf8 = cp866ToUtf8(cp866);
  glyphs.decode(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size(), Encoding::Utf8, false);
}

}  // namespace narrowtab::testing
