#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/cp866.h"

namespace narrowtab {

// How the bytes of a report spell characters. Auto is only ever asked for:
// it reads a report as CP866 or as UTF-8. CP437, CP850 and KOI8-R are read
// only when asked for by name; like CP866 they are one byte a character.
enum class Encoding { Auto, Cp866, Utf8, Cp437, Cp850, Koi8r };

// The code point of a byte of a single-byte encoding (anything but UTF-8 and
// Auto): every byte stands for one.
char32_t singleByteToUnicode(Encoding encoding, uint8_t byte);

// cp866ToUnicode (platform/cp866.h): every CP866 byte stands for one code
// point and back, so CP866 text is decoded and encoded without loss.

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
