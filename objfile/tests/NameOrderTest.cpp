// Tables keyed by names: found by any text, and the section table in the order
// of the tree it replaced, which decides the order of sections in every output;
// and the section numbers, in number order as the tree kept them.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "objfile/NameOrder.h"
#include "objfile/SectionMap.h"
#include "objfile/SectionNumbers.h"

namespace {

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
                                          ".idata", "_" + std::string(20, 'x'), "\x80", "\xff",
                                          // Names of one long prefix, and zero bytes within a name.
                                          "section_1", "section_10", "section_2", "abcdefgh",
                                          std::string("abcdefgh\0x", 10), std::string("c1\0", 3)};
  SectionMap<int> table;
  std::map<std::string, int> model;
  for (int step = 0; step < 4000; ++step) {
    const std::string& name = names[random() % names.size()];
    const int value = static_cast<int>(random() % 100);
    const auto hint = table.begin() + static_cast<long>(random() % (table.size() + 1));
    switch (random() % 7) {
      case 0: table[name] = value; model[name] = value; break;
      case 1: table.insert_or_assign(hint, name, value); model.insert_or_assign(name, value); break;
      case 2: table.emplace_hint(hint, name, value); model.emplace(name, value); break;
      case 3:
        if (auto at = table.find(name); at != table.end()) table.erase(at);
        model.erase(name);
        break;
      case 4: table.eraseIf([&](const auto& e) { return e.second == value; });
              std::erase_if(model, [&](const auto& e) { return e.second == value; }); break;
      case 5: {
        SectionMap<int>::Entries batch;
        for (int n = static_cast<int>(random() % 4); n > 0; --n) {
          batch.emplace_back(names[random() % names.size()], static_cast<int>(random() % 100));
          model[batch.back().first] = batch.back().second;
        }
        table.assignAll(std::move(batch));
        break;
      }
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

// The section numbers must behave as the tree they replaced, whatever the order
// of their inserts (numbers 1 to n, gaps, numbers below 1) and however wrong a
// hint: random operations on both must leave the same entries in the same order.
TEST(SectionNumbers, BehaveAsAMapOfNumbers) {
  std::mt19937 random(2025);
  SectionNumbers table;
  std::map<int32_t, std::string> model;
  for (int step = 0; step < 4000; ++step) {
    const int32_t number = static_cast<int32_t>(random() % 12) - 2;
    const std::string name = "s" + std::to_string(random() % 100);
    const auto hint = table.begin() + static_cast<long>(random() % (table.size() + 1));
    switch (random() % 6) {
      case 0: table[number] = name; model[number] = name; break;
      case 1: table.insert_or_assign(hint, number, name); model.insert_or_assign(number, name); break;
      case 2: table.emplace_hint(hint, number, name); model.emplace(number, name); break;
      case 3: EXPECT_EQ(table.erase(number), model.erase(number)); break;
      case 4: table.emplace_hint(table.end(), static_cast<int32_t>(table.size()) + 1, name);
              model.emplace(static_cast<int32_t>(model.size()) + 1, name); break;
      default:
        EXPECT_EQ(table.count(number), model.count(number)) << number;
        if (model.count(number)) {
          EXPECT_EQ(table.find(number)->second, model.at(number)) << number;
        }
    }
    ASSERT_TRUE(std::equal(table.begin(), table.end(), model.begin(), model.end(),
                           [](const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; }))
        << "after step " << step;
  }
}

}  // namespace
