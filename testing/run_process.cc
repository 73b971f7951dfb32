#include "testing/run_process.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace narrowtab::testing {

TempDir::~TempDir() {
  std::error_code ec;
  // Restore write permission that a test may have taken away, so that all
  // goes.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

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

}  // namespace narrowtab::testing
