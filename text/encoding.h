#pragma once

#include <cstddef>
#include <cstdint>

namespace narrowtab {

// How the bytes of a report spell characters. Auto is only ever asked for:
// a report is always read as CP866 or as UTF-8.
enum class Encoding { Auto, Cp866, Utf8 };

// Every CP866 byte stands for one code point and back, so CP866 text is
// decoded and encoded without loss.
char32_t cp866ToUnicode(uint8_t byte);

// The CP866 byte of a code point, or -1 when CP866 has none.
int unicodeToCp866(char32_t cp);

// The UTF-8 sequence that starts at p, of the n bytes there. Returns its
// length and sets cp, or returns 0 when p does not start a well-formed
// sequence (overlong forms, surrogates and code points past U+10FFFF are not
// well-formed): the byte at p is then an invalid byte of its own.
size_t decodeUtf8(const uint8_t* p, size_t n, char32_t& cp);

// Writes the UTF-8 form of cp (a Unicode scalar value) and returns its length.
size_t encodeUtf8(char32_t cp, uint8_t out[4]);

}  // namespace narrowtab
