#pragma once

#include "streams/byte_stream.h"
#include "text/encoding.h"

namespace narrowtab {

// The encoding a report is read in when none is asked for: a report that is
// well-formed UTF-8 and holds a sequence of more than one byte is UTF-8 (its
// byte-order mark, if any, kept as a prefix); anything else is read as CP866,
// where only the lines that draw tables change (pure ASCII has no box
// characters, and the letters of other single-byte encodings, read as CP866,
// seldom draw one). Only the lines count: the tail from a Ctrl-Z on is not
// looked at. Reads the report once from its first byte.
Encoding detectEncoding(ByteSource& report);

// Whether a report is text this tool reads. UTF-16 (its byte-order mark
// first) and binary files (a zero byte in a line) hold no table: they are
// left as they are, whatever the encoding asked for.
enum class TextKind { Text, Utf16, Binary };

// What the body of one line says of its report.
TextKind textKindOf(const uint8_t* body, size_t size, bool firstLine);

}  // namespace narrowtab
