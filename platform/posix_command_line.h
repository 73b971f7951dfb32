#pragma once

namespace narrowtab {

// The first argument as the shell handed it, a blank inside it included, or
// nullptr when there is none or it holds only bytes 0x00 to 0x20. Further
// arguments are ignored.
const char* firstArgument(int argc, char** argv);

}  // namespace narrowtab
