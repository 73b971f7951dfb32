#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/encoding.h"

namespace narrowtab::testing {

// The UTF-8 form of CP866 text, every byte mapped (the C0 controls stay).
std::string cp866ToUtf8(std::string_view cp866);

// The CP866 form of UTF-8 text; the text must hold only characters CP866 has.
std::string utf8ToCp866(std::string_view utf8);

// CP866 text in another single-byte encoding: a letter that encoding lacks
// becomes '?', which a table sees as it sees a letter; none where it lacks a
// box character of the text.
std::optional<std::string> cp866To(Encoding encoding, std::string_view cp866);

// Every CR LF as a LF.
std::string crlfToLf(std::string_view text);

}  // namespace narrowtab::testing
