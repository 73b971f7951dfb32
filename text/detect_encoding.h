#pragma once

#include "io/byte_stream.h"
#include "text/encoding.h"

namespace narrowtab {

// The encoding a report is read in when none is asked for: a report that is
// well-formed UTF-8 and holds a box character (U+2500 to U+257F) is UTF-8,
// anything else CP866. Only the lines count: the tail from a Ctrl-Z on is not
// looked at. Reads the report once from its first byte.
Encoding detectEncoding(ByteSource& report);

}  // namespace narrowtab
