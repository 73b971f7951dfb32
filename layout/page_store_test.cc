#include "layout/page_store.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

namespace narrowtab {
namespace {

struct SameInt {
  bool operator()(int a, int b) const { return a == b; }
};
using Store = PageStore<int, SameInt>;

void expectAsModel(const Store& s, const std::vector<std::pair<uint64_t, int>>& model) {
  ASSERT_EQ(s.size(), model.size());
  for (size_t i = 0; i < model.size(); ++i) {
    ASSERT_EQ(s.firstLine(i), model[i].first) << i;
    ASSERT_EQ(s.value(i), model[i].second) << i;
  }
}

// Random pushes, pops and sets against a plain vector: pages at one
// distance, at random ones and far past 2^32 lines, values of a few kinds.
TEST(PageStore, HoldsWhatAVectorHolds) {
  std::mt19937_64 rng(866);
  for (int run = 0; run < 40; ++run) {
    Store s;
    std::vector<std::pair<uint64_t, int>> model;
    uint64_t line = run % 4 == 0 ? (uint64_t{1} << 32) - 300 : 1;
    const uint64_t stride = 1 + rng() % 60;
    for (int step = 0; step < 3000; ++step) {
      const unsigned what = rng() % 100;
      const int v = static_cast<int>(rng() % (run % 3 == 0 ? 2 : 6));
      if (what < 60 || model.empty()) {
        line += rng() % 5 == 0 ? rng() % 1000 : stride;
        s.push_back(line, v);
        model.emplace_back(line, v);
      } else if (what < 65) {
        s.pop_back();
        model.pop_back();
      } else {
        const size_t i = rng() % model.size();
        s.set(i, v);
        model[i].second = v;
      }
    }
    expectAsModel(s, model);
    // A sweep sets every page in turn, as a round does.
    for (size_t i = 0; i < model.size(); ++i) {
      s.set(i, 7);
      model[i].second = 7;
    }
    expectAsModel(s, model);
  }
}

// The pages of a table at one distance, set over and over in turn as the
// rounds do, are held in a few bytes; pages of many lengths are held apart.
TEST(PageStore, RegularPagesAreHeldInBlocks) {
  Store regular, ragged;
  for (uint64_t i = 0; i < 100'000; ++i) {
    regular.push_back(5 + 48 * i, 1);
    ragged.push_back(5 + 48 * i + i * i % 7, 1);
  }
  for (int round = 2; round < 12; ++round) {
    for (size_t i = 0; i < regular.size(); ++i) regular.set(i, round);
  }
  EXPECT_EQ(regular.pagesHeldApart(), 0u);
  EXPECT_LE(regular.held(), 16u + 2 * regular.size());
  EXPECT_EQ(regular.value(99'999), 11);
  EXPECT_EQ(regular.firstLine(99'999), 5 + 48 * 99'999u);
  EXPECT_EQ(ragged.pagesHeldApart(), ragged.size());
  EXPECT_EQ(ragged.held(), 1u);
}

}  // namespace
}  // namespace narrowtab
