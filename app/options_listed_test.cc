// Every option the parser takes is in --help, the man page and the README,
// so that one added to the parser alone fails here.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/modern_options.h"
#include "app/usage.h"

namespace narrowtab {
namespace {

std::string readText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  EXPECT_TRUE(in.good()) << p;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// How groff source spells a text: every '-' as "\-".
std::string inRoff(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

TEST(OptionsListed, InHelpManPageAndReadme) {
  const std::string help(UsageText);
  const std::string man = readText(NARROWTAB_MAN_PAGE);
  const std::string readme = readText(std::filesystem::path(NARROWTAB_SOURCE_DIR) / "README.md");
  for (const OptionName& o : modernOptionNames()) {
    const std::string longName = std::string("--") + o.name;
    SCOPED_TRACE(longName);
    EXPECT_NE(help.find(longName), std::string::npos);
    EXPECT_NE(man.find(inRoff(longName)), std::string::npos);
    EXPECT_NE(readme.find(longName), std::string::npos);
    if (o.letter != '\0') {
      const std::string shortName = std::string("-") + o.letter + ", " + longName;
      EXPECT_NE(help.find(shortName), std::string::npos);
      EXPECT_NE(man.find(inRoff(std::string("-") + o.letter)), std::string::npos);
      EXPECT_NE(readme.find(shortName), std::string::npos);
    }
  }
  // And --help fits a screen.
  size_t lines = 0;
  for (char c : help) lines += c == '\n';
  EXPECT_LE(lines, 40u);
}

}  // namespace
}  // namespace narrowtab
