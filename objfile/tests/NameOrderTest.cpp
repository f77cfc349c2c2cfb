// The in-place name order must be std::string's order exactly: tables walked in
// it decide the order of sections and symbols in every output.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "objfile/NameOrder.h"
#include "objfile/SectionMap.h"

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

TEST(NameOrder, AgreesWithStringOrder) {
  // Pairs that differ at every position of every length a word step meets,
  // with bytes above 0x7F (compared unsigned) and NUL inside names.
  const std::string alphabet("\x00" "a" "b" "\x7f" "\x80" "\xff", 6);
  std::mt19937 random(12345);
  std::vector<std::string> names;
  for (size_t length = 0; length <= 20; ++length)
    for (int k = 0; k < 40; ++k) {
      std::string s;
      for (size_t i = 0; i < length; ++i) s += alphabet[random() % alphabet.size()];
      names.push_back(s);
      // The same name with one byte changed, and cut short by one.
      for (size_t at = 0; at < length; ++at) {
        std::string t = s;
        t[at] = alphabet[random() % alphabet.size()];
        names.push_back(t);
      }
      if (length > 0) names.push_back(s.substr(0, length - 1));
    }
  size_t checked = 0;
  for (size_t i = 0; i < names.size(); ++i)
    for (size_t j = i; j < names.size() && j < i + 60; ++j) {
      const std::string& a = names[i];
      const std::string& b = names[j];
      ASSERT_EQ(sign(name_order::compare(a, b)), sign(a.compare(b))) << i << " " << j;
      ASSERT_EQ(NameLess()(a, b), a < b);
      ASSERT_EQ(NameLess()(b, a), b < a);
      ++checked;
    }
  EXPECT_GT(checked, 100000u);
}

TEST(NameOrder, MapsFindByAnyText) {
  NameMap<int> table{{".code", 1}, {"c" + std::string(30, 'x'), 2}, {"c", 3}};
  EXPECT_EQ(table.count(std::string_view(".code")), 1u);
  EXPECT_EQ(table.find("c")->second, 3);
  EXPECT_EQ(table.begin()->first, ".code");
}

// The section table must behave as the tree it replaced, whatever the order of
// its inserts and however wrong a hint: random operations on both must leave
// the same entries in the same order.
TEST(SectionMap, BehavesAsAMapOfNames) {
  std::mt19937 random(2024);
  const std::vector<std::string> names = {"", ".code", ".code_a", ".cod", "c1", "c10", "c100", "c2",
                                          ".idata", "_" + std::string(20, 'x'), "\x80", "\xff"};
  SectionMap<int> table;
  std::map<std::string, int> model;
  for (int step = 0; step < 4000; ++step) {
    const std::string& name = names[random() % names.size()];
    const int value = static_cast<int>(random() % 100);
    const auto hint = table.begin() + static_cast<long>(random() % (table.size() + 1));
    switch (random() % 6) {
      case 0: table[name] = value; model[name] = value; break;
      case 1: table.insert_or_assign(hint, name, value); model.insert_or_assign(name, value); break;
      case 2: table.emplace_hint(hint, name, value); model.emplace(name, value); break;
      case 3: EXPECT_EQ(table.erase(name), model.erase(name)); break;
      case 4: table.eraseIf([&](const auto& e) { return e.second == value; });
              std::erase_if(model, [&](const auto& e) { return e.second == value; }); break;
      default:
        EXPECT_EQ(table.count(name), model.count(name)) << name;
        if (model.count(name)) {
          EXPECT_EQ(table.at(name), model.at(name)) << name;
        }
    }
    ASSERT_TRUE(std::equal(table.begin(), table.end(), model.begin(), model.end(),
                           [](const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; }))
        << "after step " << step;
  }
  EXPECT_THROW(table.at("missing"), std::out_of_range);
}

}  // namespace
