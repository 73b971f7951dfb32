/*
 * Judges raw bytes: whether a line is text at all, and whether a report is UTF-8 or CP866. The
 * encoding scan gives up at the first malformed sequence. UTF-8 is the answer only when the scan
 * reaches the end and has met a multibyte sequence.
 */
#include "text/detect_encoding.h"

#include <cstring>
#include <vector>

namespace narrowtab {
namespace {

constexpr uint8_t CtrlZ = 0x1A;  // the end of DOS text
constexpr uint8_t FirstNonAscii = 0x80;
constexpr size_t ReadSize = 1 << 18;
constexpr size_t LongestSequence = 4;

constexpr uint8_t ZeroByte = 0x00;
constexpr uint8_t Utf16Marks[2][2] = {{0xFF, 0xFE}, {0xFE, 0xFF}};  // little- and big-endian

}  // namespace

TextKind textKindOf(const uint8_t* body, size_t size, bool firstLine) {
  if (firstLine && size >= 2) {
    for (const auto& mark : Utf16Marks) {
      if (body[0] == mark[0] && body[1] == mark[1]) return TextKind::Utf16;
    }
  }
  if (std::memchr(body, ZeroByte, size)) return TextKind::Binary;
  return TextKind::Text;
}

Encoding detectEncoding(ByteSource& report) {
  report.rewind();
  // At most three bytes are carried over in front of a full read, hence the extra room.
  std::vector<uint8_t> buf(ReadSize + LongestSequence);
  size_t held = 0;  // bytes of an unfinished sequence carried over
  bool sawMultibyte = false;
  bool end = false;
  while (!end) {
    size_t n = report.read(buf.data() + held, ReadSize);
    end = n == 0;
    size_t size = held + n;
    const uint8_t* zed = static_cast<const uint8_t*>(std::memchr(buf.data(), CtrlZ, size));
    if (zed) {
      size = static_cast<size_t>(zed - buf.data());
      end = true;
    }
    size_t i = 0;
    while (i < size) {
      if (buf[i] < FirstNonAscii) {
        ++i;
        continue;
      }
      char32_t cp;
      size_t len = decodeUtf8(buf.data() + i, size - i, cp);
      if (len == 0) {
        // If a read ends in 0xE2 0x94, the verdict waits for more bytes; at the end of the report
        // or a Ctrl-Z the same two bytes are malformed.
        if (!end && size - i < LongestSequence) break;  // may finish in the next read
        return Encoding::Cp866;
      }
      sawMultibyte = true;
      i += len;
    }
    held = size - i;
    if (held) std::memmove(buf.data(), buf.data() + i, held);
  }
  return sawMultibyte ? Encoding::Utf8 : Encoding::Cp866;
}

}  // namespace narrowtab
