// Letters typed into a list: each case types its letters at the given times,
// starting from a selected item, and names the item each letter chooses.
#include <gtest/gtest.h>

#include "platform/ui/TypeAhead.h"

namespace {

using platform::ui::TypeAhead;

const std::vector<std::string> kItems = {"ADCON0", "ADRES", "PCL", "PORTA", "PORTB", "RA0", "RA1", "STATUS"};

struct Typed {
  char letter;
  int64_t ms;
  int chosen;  // index in kItems, -1: none
};

struct TypeAheadCase {
  const char* what;
  int selected;
  std::vector<Typed> keys;
};

const TypeAheadCase kCases[] = {
    {"one letter: the first item it begins", -1, {{'p', 0, 2}}},
    {"lower case finds upper case", 0, {{'s', 0, 7}}},
    {"letters in a row narrow the choice", -1, {{'p', 0, 2}, {'o', 100, 3}, {'r', 200, 3}, {'t', 300, 3}, {'b', 400, 4}}},
    {"a pause starts anew", -1, {{'p', 0, 2}, {'r', 2000, 5}}},
    {"a clock that went back (the server's wrapped) starts anew", -1, {{'p', 5000, 2}, {'r', 10, 5}}},
    {"the same letter again steps on", -1, {{'r', 0, 5}, {'r', 100, 6}, {'r', 200, 5}}},
    {"one letter looks past the selected item", 2, {{'p', 0, 3}}},
    {"round the end", 4, {{'a', 0, 0}}},
    {"no item begins so", 0, {{'x', 0, -1}}},
    {"a longer text that fits nothing chooses nothing", -1, {{'p', 0, 2}, {'z', 100, -1}}},
};

TEST(TypeAhead, ChoosesAsAListBoxDoes) {
  for (const TypeAheadCase& c : kCases) {
    SCOPED_TRACE(c.what);
    TypeAhead typeAhead;
    int selected = c.selected;
    for (const Typed& k : c.keys) {
      const int chosen = typeAhead.choose(kItems, selected, k.letter, k.ms);
      EXPECT_EQ(chosen, k.chosen) << "after '" << k.letter << "'";
      if (chosen >= 0) selected = chosen;
    }
  }
}

// Alt+A in the picker selects the entry after the one added: letters typed
// next begin a new search, however soon they come.
TEST(TypeAhead, ASelectionMovedByOtherMeansStartsAnew) {
  TypeAhead typeAhead;
  int selected = -1;
  for (char letter : std::string("portb")) selected = typeAhead.choose(kItems, selected, letter, 10);
  ASSERT_EQ(4, selected);
  EXPECT_EQ(7, typeAhead.choose(kItems, 5, 's', 20));
  // The same when the added item left the list and the next took its place.
  TypeAhead again;
  selected = -1;
  for (char letter : std::string("portb")) selected = again.choose(kItems, selected, letter, 10);
  std::vector<std::string> left = kItems;
  left.erase(left.begin() + 4);
  EXPECT_EQ(6, again.choose(left, 4, 's', 20));
}

TEST(TypeAhead, AnEmptyListChoosesNothing) {
  TypeAhead typeAhead;
  EXPECT_EQ(typeAhead.choose({}, -1, 'a', 0), -1);
}

}  // namespace
