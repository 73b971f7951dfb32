#pragma once

#include <string_view>

#include "app/version.h"

namespace narrowtab {

// What --version prints.
inline constexpr std::string_view VersionText = "narrowtab " NARROWTAB_VERSION "\n";

// What --help prints.
inline constexpr std::string_view UsageText =
    "Usage: narrowtab FILE\n"
    "       narrowtab --help | --version\n"
    "\n"
    "Makes the box-drawn table of the CP866 report FILE narrower and rewrites\n"
    "FILE in place, through the work file report11.txt in the current\n"
    "directory, which must not exist. Only the first argument is used.\n"
    "A file named --help or --version is reached as ./--help or ./--version.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "See narrowtab(1).\n";

}  // namespace narrowtab
