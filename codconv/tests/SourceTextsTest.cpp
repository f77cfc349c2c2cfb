// The listing's source texts: one per name, found again under the name, and
// in place while the table grows past the size it was made for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codconv/src/SourceTexts.h"

namespace {

TEST(SourceTexts, OneTextPerName) {
  SourceTexts texts;
  texts.clear(2);
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) names.push_back("/src/m" + std::to_string(i % 100) + ".asm");
  std::vector<std::string*> first(100, nullptr);
  for (size_t i = 0; i < names.size(); ++i) {
    auto [text, added] = texts.add(names[i]);
    EXPECT_EQ(added, i < 100) << names[i];
    if (added) {
      *text = "text of " + names[i];
      first[i] = text;
    }
    EXPECT_EQ(text, first[i % 100]) << names[i];
  }
  for (size_t i = 0; i < 100; ++i) EXPECT_EQ(*first[i], "text of " + names[i]);
}

TEST(SourceTexts, NameTakenBackIsNewAgain) {
  SourceTexts texts;
  texts.clear(0);
  *texts.add("a.asm").first = "a";
  EXPECT_TRUE(texts.add("missing.asm").second);
  texts.removeLast();
  EXPECT_TRUE(texts.add("missing.asm").second);
  texts.removeLast();
  EXPECT_EQ(*texts.add("a.asm").first, "a");
  texts.clear(10);
  EXPECT_TRUE(texts.add("a.asm").second);
}

}  // namespace
