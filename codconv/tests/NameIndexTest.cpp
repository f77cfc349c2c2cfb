// The name index: each name at the position it was added at, found again
// however far the index grew past the size it was made for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codconv/src/NameIndex.h"

namespace {

TEST(NameIndex, PositionsInTheOrderAdded) {
  NameIndex index;
  index.clear(1);
  std::vector<std::string> names;
  for (int i = 0; i < 1000; ++i) names.push_back("c" + std::to_string(i));
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(index.add(names[i]), std::make_pair(uint32_t(i), true)) << names[i];
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(index.add(names[i]), std::make_pair(uint32_t(i), false)) << names[i];
    EXPECT_EQ(index.find(names[i]), uint32_t(i)) << names[i];
  }
  EXPECT_EQ(index.size(), 1000u);
  EXPECT_FALSE(index.find("c1000"));
  EXPECT_FALSE(index.find(""));
}

TEST(NameIndex, NameTakenBackIsGone) {
  NameIndex index;
  EXPECT_FALSE(index.find("a"));  // never made ready
  index.clear(0);
  index.add("a");
  EXPECT_EQ(index.add("b").first, 1u);
  index.removeLast();
  EXPECT_FALSE(index.find("b"));
  EXPECT_EQ(index.find("a"), 0u);
  EXPECT_EQ(index.add("b"), std::make_pair(uint32_t(1), true));
  index.clear(4);
  EXPECT_FALSE(index.find("a"));
}

}  // namespace
