#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace narrowtab {

// The code point of a CP866 byte: bytes below 0x80 are ASCII and the C0
// controls.
char32_t cp866ToUnicode(uint8_t byte);

// The UTF-8 form of CP866 text, for a terminal that does not use CP866.
// Converts ASCII and the Cyrillic letters; any other byte becomes '?'.
// Writes at most out.size() bytes and returns how many it wrote.
size_t cp866ToUtf8(std::span<const uint8_t> in, std::span<char> out);

// The same text as UTF-16 code units, for a Windows console. Writes at most
// out.size() units and returns how many it wrote.
size_t cp866ToUtf16(std::span<const uint8_t> in, std::span<char16_t> out);

}  // namespace narrowtab
