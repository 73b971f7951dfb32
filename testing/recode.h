#pragma once

#include <string>
#include <string_view>

namespace narrowtab::testing {

// The UTF-8 form of CP866 text, every byte mapped (the C0 controls stay).
std::string cp866ToUtf8(std::string_view cp866);

// The CP866 form of UTF-8 text; the text must hold only characters CP866 has.
std::string utf8ToCp866(std::string_view utf8);

// Every CR LF as a LF.
std::string crlfToLf(std::string_view text);

}  // namespace narrowtab::testing
