#include "layout/report_walk.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "layout/narrow_report.h"
#include "testing/string_streams.h"

namespace narrowtab {
namespace {

// A CP866 line by the classes of its bytes: blank, horizontal, vertical,
// text.
std::string layoutOf(const uint8_t* bytes, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t b = bytes[i];
    s += b == ' ' ? ' ' : b == 0xC4 ? '-' : b >= 0xB3 && b <= 0xDA ? '|' : 'x';
  }
  return s;
}

// What a walk gives for every line, and whether its drops keep their
// promise: one layout before and one after for each number, the line after
// being the line before less filler.
class Collector : public LineConsumer {
 public:
  void line(LineRole role, size_t table, const LineView& before, const DecodedLine&, const uint8_t* after,
            size_t afterSize, uint64_t drop) override {
    text += std::to_string(static_cast<int>(role)) + ":" + std::to_string(table) + ":";
    text.append(reinterpret_cast<const char*>(after), afterSize);
    text.append(reinterpret_cast<const char*>(before.end), before.endSize);
    if (drop == 0) return;
    ++numbered;
    const std::pair<std::string, std::string> layouts{layoutOf(before.body, before.bodySize),
                                                      layoutOf(after, afterSize)};
    auto [at, made] = drops.emplace(drop, layouts);
    if (at->second != layouts) brokenPromise = true;
    size_t j = 0;
    for (size_t i = 0; i < before.bodySize; ++i) {
      if (j < afterSize && after[j] == before.body[i]) {
        ++j;
      } else if (layouts.first[i] != ' ' && layouts.first[i] != '-') {
        brokenPromise = true;
      }
    }
    if (j != afterSize) brokenPromise = true;
  }
  void end(LineReader&) override { text += "|end"; }
  // With `lends`, room of its own for the walk to make lines in, filled
  // with what no line holds.
  uint8_t* room(size_t n) override {
    if (!lends) return nullptr;
    lent.assign(n + 1, 0xFF);
    return lent.data();
  }
  bool lends = false;
  std::vector<uint8_t> lent;
  std::string text;
  std::map<uint64_t, std::pair<std::string, std::string>> drops;
  int numbered = 0;
  bool brokenPromise = false;
};

// A box of rows from `pool` under `dividers`.
std::string rows(std::mt19937& rng, const std::vector<uint32_t>& dividers, const std::vector<std::string>& pool) {
  auto border = [&](char corner) {
    std::string s(dividers.back() + 1, '\xc4');
    for (uint32_t d : dividers) s[d] = corner;
    return s.substr(dividers.front());
  };
  std::string r = border('\xc2') + "\r\n";
  for (int i = 0, n = static_cast<int>(rng() % 60); i < n; ++i) {
    r += pool[rng() % pool.size()] + (rng() % 5 ? "\r\n" : "\n");
    if (rng() % 7 == 0) r += border('\xc5') + "\r\n";
  }
  r += border('\xc1') + "\r\n";
  if (rng() % 2) r += "\r\n";
  return r;
}

// A CP866 report of a few tables: borders, rows drawn from a small pool so
// that layouts repeat, separators, unboxed rows, titles, an odd tab or
// control byte, page breaks, and next pages of a table (its dividers and
// rows again).
std::string randomReport(std::mt19937& rng) {
  std::string r;
  int tables = 1 + static_cast<int>(rng() % 4);
  std::vector<uint32_t> dividers;
  std::vector<std::string> pool;
  for (int t = 0; t < tables; ++t) {
    const bool nextPage = t > 0 && rng() % 3 == 0;
    if (nextPage || rng() % 3 == 0) r += "\x0c";
    r += std::string(rng() % 12, ' ') + "\x8e\xa1\xae\xe0\xae\xe2\r\n";
    if (nextPage) {
      r += rows(rng, dividers, pool);
      continue;
    }
    dividers.clear();
    pool.clear();
    uint32_t c = rng() % 3;
    for (int k = 0, n = 2 + static_cast<int>(rng() % 5); k < n; ++k, c += 2 + rng() % 8) dividers.push_back(c);
    uint32_t width = dividers.back() + 1;
    for (int i = 0; i < 6; ++i) {
      std::string s(width + rng() % 3, ' ');
      bool boxed = rng() % 4 != 0;
      if (boxed) {
        for (uint32_t d : dividers) s[d] = '\xb3';
      }
      for (int p = 0, n = 1 + static_cast<int>(rng() % 4); p < n; ++p) {
        uint32_t at = rng() % s.size();
        for (uint32_t k = at; k < at + 1 + rng() % 5 && k < s.size(); ++k) {
          if (s[k] == ' ') s[k] = rng() % 2 ? '\xa0' : '5';
        }
      }
      if (rng() % 12 == 0) s[rng() % s.size()] = rng() % 2 ? '\t' : '\x01';
      pool.push_back(s);
    }
    r += rows(rng, dividers, pool);
  }
  return r;
}

std::string walk(const std::string& report, const PagePlans& plan, bool remember, int* numbered = nullptr,
                 bool lends = false) {
  testing::StringSource source(report, 1 + report.size() / 3);
  Collector c;
  c.lends = lends;
  walkReport(source, Encoding::Cp866, plan, c, remember);
  EXPECT_FALSE(c.brokenPromise) << ::testing::PrintToString(report);
  if (numbered) *numbered += c.numbered;
  return c.text;
}

// Lines of a remembered layout lose what working them out again loses,
// made in room the consumer lends or not, and their drops are numbered as
// promised, on a next page too.
TEST(ReportWalk, RememberedLayoutsLoseWhatTheirLinesLose) {
  std::mt19937 rng(866);
  int planned = 0, numbered = 0, paged = 0;
  // Reports whose tables draw no joints (only borders, or no boxed row) are
  // kept as they are and plan nothing; enough of the others remain.
  for (int n = 0; n < 2400; ++n) {
    std::string report = randomReport(rng);
    testing::StringSource source(report);
    ReportPlan plan = planReport(source, NarrowOptions{Encoding::Cp866});
    for (const PagePlans& round : plan.rounds) {
      ++planned;
      for (size_t i = 1; i < round.size(); ++i) paged += narrowsAsPageBefore(round[i - 1], round[i]) ? 1 : 0;
      const std::string worked = walk(report, round, false);
      ASSERT_EQ(walk(report, round, true, &numbered), worked) << ::testing::PrintToString(report);
      ASSERT_EQ(walk(report, round, true, nullptr, true), worked) << ::testing::PrintToString(report);
      // The same columns as the floor of every line.
      PagePlans floors = round;
      for (size_t i = 0; i < floors.size(); ++i) {
        TablePlan t = floors[i];
        if (t.mode == TableMode::Goal) t.mode = TableMode::Floor;
        floors.set(i, t);
      }
      ASSERT_EQ(walk(report, floors, true, &numbered), walk(report, floors, false)) << ::testing::PrintToString(report);
      // Pages of a table narrowed differently: one as the floor, the next by its goal.
      PagePlans mixed = round;
      for (size_t i = 0; i < mixed.size(); i += 2) {
        TablePlan t = mixed[i];
        if (t.mode == TableMode::Goal) t.mode = TableMode::Floor;
        mixed.set(i, t);
      }
      ASSERT_EQ(walk(report, mixed, true), walk(report, mixed, false)) << ::testing::PrintToString(report);
    }
  }
  EXPECT_GT(planned, 500);
  EXPECT_GT(numbered, 10000);
  EXPECT_GT(paged, 100);  // pages that keep the drops of the page before
}

}  // namespace
}  // namespace narrowtab
