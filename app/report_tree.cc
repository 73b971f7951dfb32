#include "app/report_tree.h"

#include <algorithm>

namespace narrowtab {

void collectReports(FileSystem& fs, const std::string& root, std::vector<std::string>& reports,
                    std::vector<std::pair<std::string, int>>& unlisted) {
  // Directories still to be listed, the next one last: a walk of any depth
  // in memory that grows with the names, not with the call stack.
  std::vector<std::string> pending = {root};
  std::vector<DirectoryEntry> entries;
  while (!pending.empty()) {
    const std::string dir = pending.back();
    pending.pop_back();
    if (int err = fs.listDirectory(dir.c_str(), entries)) {
      unlisted.emplace_back(dir, err);
      continue;
    }
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    const std::string prefix = dir.ends_with('/') ? dir : dir + "/";
    std::vector<std::string> subdirectories;
    for (const DirectoryEntry& e : entries) {
      if (e.name.starts_with('.')) continue;
      if (e.regular) reports.push_back(prefix + e.name);
      if (e.directory) subdirectories.push_back(prefix + e.name);
    }
    pending.insert(pending.end(), subdirectories.rbegin(), subdirectories.rend());
  }
}

}  // namespace narrowtab
