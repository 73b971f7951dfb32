#pragma once

#include <string>

#include "text/decoded_line.h"

namespace narrowtab::testing {

// A UTF-8 line body decoded as the engine decodes it.
inline DecodedLine decodeUtf8Line(const std::string& body) {
  DecodedLine d;
  d.decode(reinterpret_cast<const uint8_t*>(body.data()), body.size(), Encoding::Utf8, false);
  return d;
}

}  // namespace narrowtab::testing
