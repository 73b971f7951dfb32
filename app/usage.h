#pragma once

#include <string_view>

#include "app/version.h"

namespace narrowtab {

// What --version prints.
inline constexpr std::string_view VersionText = "narrowtab " NARROWTAB_VERSION "\n";

// What --help prints.
inline constexpr std::string_view UsageText =
    "Usage: narrowtab FILE\n"
    "       narrowtab [OPTION]... FILE...\n"
    "\n"
    "Makes the box-drawn tables of text reports narrower.\n"
    "\n"
    "With no option, as the DOS tool did: the one table of the CP866 report\n"
    "FILE is narrowed and FILE rewritten in place through the work file\n"
    "report11.txt in the current directory, which must not exist.\n"
    "\n"
    "With any option, every table of each CP866 or UTF-8 report FILE (- for\n"
    "standard input), its line ends kept, rewritten in place through a work\n"
    "file of its own beside it:\n"
    "  -o, --output=OUT     write the result to OUT (- for standard output)\n"
    "                       and only read FILE; one FILE only\n"
    "  -e, --encoding=ENC   auto (the default: UTF-8 where the report is valid\n"
    "                       UTF-8 with a character past ASCII, else CP866),\n"
    "                       cp866, utf-8, cp437, cp850 or koi8-r\n"
    "  -w, --width=N        narrow each table only as far as it needs to end\n"
    "                       by column N\n"
    "  -p, --padding=N      keep up to N blanks between a cell's text and each\n"
    "                       divider, of those it has (0 to 16; 0 by default)\n"
    "  -n, --dry-run        write nothing; print the line of -v for each report\n"
    "  -v, --verbose        a line per report: tables, widest before -> after\n"
    "      --check          write nothing; exit 1 if some report would change\n"
    "      --diff           write nothing; show the changes as a unified diff\n"
    "      --color[=WHEN]   colour the diff: auto (on a terminal), always, never\n"
    "  -b, --backup[=SUF]   keep each report's old bytes as FILE.orig (FILE+SUF)\n"
    "  -r, --recursive      a directory stands for the files under it\n"
    "      --expand-tabs[=N] expand the tabs of tables to stops N apart (8)\n"
    "  -h, --help           show this text and exit\n"
    "  -V, --version        show the version and exit\n"
    "  --                   end of options; ./--help reaches a file of that name\n"
    "\n"
    "A table is narrowed only where its rule lines join its verticals; a file\n"
    "without one, UTF-16 and binary files are left as they are.\n"
    "\n"
    "Exit status: 0 done (a report without a table is left as it is), 1 a\n"
    "report failed, 2 wrong usage, 130 interrupted; with --check: 0 nothing\n"
    "would change, 1 some report would, 3 a report could not be read.\n"
    "Without options see narrowtab(1).\n";

}  // namespace narrowtab
