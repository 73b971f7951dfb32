#include "layout/slot_values.h"

#include <gtest/gtest.h>

#include <string>

namespace narrowtab {
namespace {

// A slot's value is made once and stays where it is while other slots are
// given theirs: the memos hand out references to what they hold.
TEST(SlotValues, AValueStaysPutWhileOthersAreMade) {
  SlotValues<std::string> v(4096);
  EXPECT_FALSE(v.has(7));
  std::string& seven = v.take(7);
  seven = "seven";
  for (size_t s = 0; s < v.slots(); s += 3) v.take(s) += "x";
  EXPECT_TRUE(v.has(7));
  EXPECT_EQ(&v.take(7), &seven);
  EXPECT_EQ(v[7], "seven");
  EXPECT_EQ(v[9], "x");
  EXPECT_FALSE(v.has(8));
  EXPECT_FALSE(v.has(v.slots()));
}

// A memo tells a set of slots none of which is made from the bits alone,
// before it reads anything of theirs.
TEST(SlotValues, TheBitsOfASetSayWhichAreMade) {
  SlotValues<int> v(256);
  EXPECT_EQ(v.madeOf(64, 4), 0u);
  v.take(65);
  v.take(67);
  EXPECT_EQ(v.madeOf(64, 4), 0b1010u);
  EXPECT_EQ(v.madeOf(68, 4), 0u);
  EXPECT_EQ(v.madeOf(60, 4), 0u);
  EXPECT_EQ(v.madeOf(0, 64), 0u);
}

}  // namespace
}  // namespace narrowtab
