#pragma once

#include <string_view>

namespace narrowtab {

// The first argument of a Windows command line, as the UTF-16 text that
// GetCommandLineW gives. The program's name is passed over as the C runtime
// does: up to the first blank or tab outside a pair of quotes. The rest is
// split at every character up to 0x20; a quote there is an ordinary
// character. Empty when there is no argument; further arguments are ignored.
std::u16string_view firstArgumentOfCommandLine(std::u16string_view line);

}  // namespace narrowtab
