#pragma once

#include <string_view>

#include "app/version.h"

namespace narrowtab {

// What --version prints.
inline constexpr std::string_view VersionText = "narrowtab " NARROWTAB_VERSION "\n";

// What --help prints.
inline constexpr std::string_view UsageText =
    "Usage: narrowtab FILE\n"
    "       narrowtab [OPTION]... FILE\n"
    "\n"
    "Makes the box-drawn tables of a text report narrower.\n"
    "\n"
    "With no option, as the DOS tool did: the one table of the CP866 report\n"
    "FILE is narrowed and FILE rewritten in place through the work file\n"
    "report11.txt in the current directory, which must not exist.\n"
    "\n"
    "With any option, every table of a CP866 or UTF-8 report, its line ends\n"
    "kept; FILE is rewritten in place through a work file of its own beside\n"
    "it, or the result is written elsewhere:\n"
    "  -o, --output=OUT     write the result to OUT (- for standard output)\n"
    "                       and only read FILE\n"
    "  -e, --encoding=ENC   auto (the default: UTF-8 where the report is valid\n"
    "                       UTF-8 with a character past ASCII, else CP866),\n"
    "                       cp866, utf-8, cp437, cp850 or koi8-r\n"
    "  -h, --help           show this text and exit\n"
    "  -V, --version        show the version and exit\n"
    "  --                   end of options; ./--help reaches a file of that name\n"
    "\n"
    "A table is narrowed only where its rule lines join its verticals; a file\n"
    "without one, UTF-16 and binary files are left as they are.\n"
    "\n"
    "Exit status: 0 done (a report without a table is left as it is),\n"
    "1 a report failed, 2 wrong usage; without options see narrowtab(1).\n";

}  // namespace narrowtab
