/*
 * Holds the file helpers of the whole-run tests that need no platform calls, together with the
 * removal of a temporary directory.
 */
#include "testing/run_process.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace narrowtab::testing {

TempDir::~TempDir() {
  // Errors go into ec and are dropped, since an exception must not leave a destructor.
  std::error_code ec;
  // Restore write permission that a test may have taken away, so that all
  // goes.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

// A file that can't be opened gives an empty string, with no error.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

std::vector<std::string> listDir(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool endsEveryLineInCrLf(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    // Thus "a\rb\r\n" fails, while "a\nb\r\n" passes.
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return false;
  }
  return text.empty() || text.ends_with("\r\n");
}

}  // namespace narrowtab::testing
