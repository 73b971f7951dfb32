#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"

namespace narrowtab {

// The reports under the directory `root` for -r: its regular files and
// those of its directories, at any depth, in name order (a directory's
// files before its directories' own), symbolic links not followed, and
// names that begin with '.' left out. Appends them to `reports`; a directory
// that cannot be listed goes to `unlisted` with the system's number, and
// the walk goes on without it.
void collectReports(FileSystem& fs, const std::string& root, std::vector<std::string>& reports,
                    std::vector<std::pair<std::string, int>>& unlisted);

}  // namespace narrowtab
