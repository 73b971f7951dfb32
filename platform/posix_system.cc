#include "app/command_line.h"
#include "platform/system.h"

namespace narrowtab {

// The shell has already split the line and taken the quotes away.
CommandArgument reportNameArgument(int argc, char** argv) { return {firstArgument(argc, argv), argc == 2}; }

}  // namespace narrowtab
