#pragma once

// A command line as main receives it, with the program's name first.

#include <string>
#include <vector>

namespace narrowtab::testing {

struct Argv {
  explicit Argv(std::vector<std::string> args) : store(std::move(args)) {
    for (std::string& a : store) pointers.push_back(a.data());
    pointers.push_back(nullptr);
  }
  Argv(const Argv&) = delete;
  Argv& operator=(const Argv&) = delete;
  int argc() const { return static_cast<int>(store.size()); }
  char** argv() { return pointers.data(); }

  std::vector<std::string> store;
  std::vector<char*> pointers;
};

}  // namespace narrowtab::testing
