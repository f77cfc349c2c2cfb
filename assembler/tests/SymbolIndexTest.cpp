// The symbol table, in-process: many names coming and going keep every
// look-up right and the name order of the listing and COD tables; the macro-local,
// "_0" and cut-name look-ups; case kept apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "assembler/Brevik.h"
#include "assembler/NewTypes.h"
#include "assembler/SymTab.h"

namespace {

using namespace brevik;

class SymbolIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAssembler();
    brevik::Run.InPassOne = false;
  }
  void TearDown() override { ResetAssembler(); }
};

// The name a reference to `name` resolves to; "" when there is none.
std::string Resolved(const std::string& name) {
  const SymbolNode* node = brevik::Run.Symbols.LookUp(name);
  return node ? node->Name : "";
}

std::vector<std::string> NamesInOrder() {
  std::vector<std::string> names;
  for (const SymbolNode* node : brevik::Run.Symbols.InNameOrder()) names.push_back(node->Name);
  return names;
}

// Names of every length up to the cut, sharing prefixes, in shuffled order; a third
// of them undefined again, then half of those back.
TEST_F(SymbolIndexTest, ManyNamesComingAndGoing) {
  std::mt19937 random(43);
  std::vector<std::string> names;
  for (int i = 0; i < 6000; ++i) {
    std::string name = "s" + std::to_string(i);
    name += std::string(size_t(random() % 28), char('a' + i % 26));
    names.push_back(name.substr(0, kMaxName));
  }
  std::shuffle(names.begin(), names.end(), random);
  std::set<std::string> live;
  for (size_t i = 0; i < names.size(); ++i) {
    brevik::Run.Symbols.Define(names[i], SymConstant, int32_t(i));
    live.insert(names[i]);
  }
  ASSERT_EQ(Pass.ErrorCount, 0);
  for (size_t i = 0; i < names.size(); i += 3) {
    brevik::Run.Symbols.Undefine(names[i]);
    live.erase(names[i]);
  }
  for (size_t i = 0; i < names.size(); i += 6) {
    brevik::Run.Symbols.Define(names[i], SymConstant, -int32_t(i));
    live.insert(names[i]);
  }
  for (size_t i = 0; i < names.size(); ++i) {
    const SymbolNode* node = brevik::Run.Symbols.LookUp(names[i]);
    bool defined = i % 3 != 0 || i % 6 == 0;
    ASSERT_EQ(node != nullptr, defined) << names[i];
    if (node) {
      EXPECT_EQ(node->Value, i % 3 == 0 ? -int32_t(i) : int32_t(i)) << names[i];
    }
  }
  EXPECT_EQ(NamesInOrder(), std::vector<std::string>(live.begin(), live.end()));
  EXPECT_EQ(Pass.ErrorCount, 0);
}

// Look-ups in the order the names were made, as a later pass makes them, while
// names between them were undefined and others made in their stead: an
// undefined name is never found, a name made again is found with its new value.
TEST_F(SymbolIndexTest, LookUpsInTheOrderNamesWereMade) {
  const std::vector<std::string> names = {"a0", "b0", "c0", "d0", "e0", "f0", "g0", "h0"};
  for (size_t i = 0; i < names.size(); ++i) brevik::Run.Symbols.Define(names[i], SymConstant, int32_t(i));
  for (const char* gone : {"b0", "c0", "f0"}) brevik::Run.Symbols.Undefine(gone);
  brevik::Run.Symbols.Define("x0", SymConstant, 100);  // takes an undefined name's storage
  brevik::Run.Symbols.Define("c0", SymConstant, 102);
  const std::vector<std::pair<std::string, int32_t>> expected = {
      {"a0", 0}, {"b0", -1}, {"c0", 102}, {"d0", 3}, {"e0", 4},
      {"f0", -1}, {"g0", 6}, {"h0", 7}, {"x0", 100}};
  for (int round = 0; round < 2; ++round) {
    for (const auto& [given, value] : expected) {
      const SymbolNode* node = brevik::Run.Symbols.LookUp(given);
      ASSERT_EQ(node != nullptr, value >= 0) << given;
      if (node) {
        EXPECT_EQ(node->Name, given);
        EXPECT_EQ(node->Value, value) << given;
      }
    }
  }
  EXPECT_EQ(NamesInOrder(), (std::vector<std::string>{"a0", "c0", "d0", "e0", "g0", "h0", "x0"}));
  EXPECT_EQ(Pass.ErrorCount, 0);
}

// Between passes every name but labels, constants, externals and sections goes.
// The next pass makes most of them again, in another order here, with new names
// among them (enough to grow the table), some undefined again, and some never
// made again: each look-up finds exactly the names of this pass, with their new
// values, and a name is never held twice.
TEST_F(SymbolIndexTest, NamesDroppedBetweenPassesComeBack) {
  std::mt19937 random(7);
  std::vector<std::string> variables, constants;
  for (int i = 0; i < 3000; ++i) {
    variables.push_back("v" + std::to_string(i));
    constants.push_back("k" + std::to_string(i));
  }
  for (int i = 0; i < 3000; ++i) {
    brevik::Run.Symbols.Define(variables[size_t(i)], SymVarLabel, i);
    brevik::Run.Symbols.Define(constants[size_t(i)], SymConstant, i);
  }
  for (int pass = 0; pass < 2; ++pass) {
    brevik::Run.Symbols.PruneForPass();
    for (const std::string& name : variables) ASSERT_EQ(brevik::Run.Symbols.LookUp(name), nullptr) << name;
    std::set<std::string> live(constants.begin(), constants.end());
    std::vector<size_t> order(variables.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    std::vector<int32_t> values(variables.size(), -1);
    for (size_t n = 0; n < order.size(); ++n) {
      const size_t i = order[n];
      if (i % 5 == 4) continue;  // not made again
      brevik::Run.Symbols.Define(variables[i], SymVarLabel, int32_t(1000 * pass + i));
      values[i] = int32_t(1000 * pass + i);
      live.insert(variables[i]);
      const std::string fresh = "n" + std::to_string(pass) + "_" + std::to_string(i);
      brevik::Run.Symbols.Define(fresh, SymVarLabel, 7);
      live.insert(fresh);
      if (i % 7 == 0) {
        brevik::Run.Symbols.Undefine(variables[i]);
        values[i] = -1;
        live.erase(variables[i]);
      }
    }
    for (size_t i = 0; i < variables.size(); ++i) {
      const SymbolNode* node = brevik::Run.Symbols.LookUp(variables[i]);
      ASSERT_EQ(node != nullptr, values[i] >= 0) << variables[i];
      if (node) {
        EXPECT_EQ(node->Value, values[i]);
      }
    }
    for (size_t i = 0; i < constants.size(); ++i)
      ASSERT_EQ(brevik::Run.Symbols.LookUp(constants[i])->Value, int32_t(i));
    EXPECT_EQ(NamesInOrder(), std::vector<std::string>(live.begin(), live.end()));
  }
  EXPECT_EQ(Pass.ErrorCount, 0);
}

// Names kept between passes survive the macro-local names (most of the table
// here) going at once: made again, in this pass and the next, each finds its own
// node, and no name is held twice.
TEST_F(SymbolIndexTest, KeptNamesSurviveARebuiltIndex) {
  for (int i = 0; i < 500; ++i) brevik::Run.Symbols.Define("v" + std::to_string(i), SymVarLabel, i);
  brevik::Run.Symbols.PruneForPass();
  for (int i = 0; i < 3000; ++i) brevik::Run.Symbols.Define("_1local" + std::to_string(i), SymAddress, i);
  brevik::Run.Symbols.Define("kept", SymConstant, 5);
  Pass.ExpansionCounter = 1;
  brevik::Run.Symbols.RemoveMacroLocals();
  EXPECT_EQ(NamesInOrder(), std::vector<std::string>{"kept"});
  for (int i = 499; i >= 0; i -= 2) brevik::Run.Symbols.Define("v" + std::to_string(i), SymVarLabel, -i);
  for (int i = 0; i < 500; ++i) {
    const SymbolNode* node = brevik::Run.Symbols.LookUp("v" + std::to_string(i));
    ASSERT_EQ(node != nullptr, i % 2 == 1) << i;
    if (node) {
      EXPECT_EQ(node->Value, -i);
    }
  }
  EXPECT_EQ(NamesInOrder().size(), 251u);
  // Another pass: every variable made again in making order, then found through
  // a look-up as well as in order.
  brevik::Run.Symbols.PruneForPass();
  for (int i = 0; i < 500; ++i) brevik::Run.Symbols.Define("v" + std::to_string(i), SymVarLabel, 1000 + i);
  brevik::Run.Symbols.Define("far", SymConstant, 1);
  for (int i : {250, 3, 499, 0, 120, 498}) {
    const SymbolNode* node = brevik::Run.Symbols.LookUp("v" + std::to_string(i));
    ASSERT_NE(node, nullptr) << i;
    EXPECT_EQ(node->Value, 1000 + i);
  }
  EXPECT_EQ(NamesInOrder().size(), 502u);
  EXPECT_EQ(Pass.ErrorCount, 0);
}

// Byte order: upper case before "_" before lower case; a name before its extensions.
TEST_F(SymbolIndexTest, NameOrderIsByteOrderAndCaseIsKept) {
  for (const char* name : {"b", "_x", "ab", "AB", "a", "Ab", "B", "a_", "a0", "?q", ".d"})
    brevik::Run.Symbols.Define(name, SymConstant, 1);
  ASSERT_EQ(Pass.ErrorCount, 0);
  EXPECT_EQ(NamesInOrder(), (std::vector<std::string>{".d", "?q", "AB", "Ab", "B", "_x", "a",
                                                      "a0", "a_", "ab", "b"}));
  brevik::Run.Symbols.Define("Ab", SymConstant, 2);  // a constant's new value: Error 115
  EXPECT_EQ(Pass.ErrorCount, 1);
  EXPECT_EQ(brevik::Run.Symbols.Value("AB"), 1);
  EXPECT_EQ(brevik::Run.Symbols.Type("aB"), SymUnknown);
}

// Inside an expansion its local name wins, then the "_0" name, then the name itself;
// each is cut to 32 characters after the prefix is put in front.
TEST_F(SymbolIndexTest, LocalOuterAndPlainLookUps) {
  const std::string long31(31, 'k');
  brevik::Run.Symbols.Define("x", SymConstant, 1);
  EXPECT_EQ(Resolved("x"), "x");
  brevik::Run.Symbols.Define("_0x", SymConstant, 2);
  EXPECT_EQ(Resolved("x"), "_0x");
  EXPECT_EQ(brevik::Run.Symbols.Value("x"), 2);
  Pass.MacroDepth = 1;
  Pass.MacroStack[1].ExpansionNumber = 345;
  brevik::Run.Symbols.Define("_345x", SymLocal, 3);
  brevik::Run.Symbols.Define(("_345" + long31).substr(0, kMaxName), SymLocal, 4);
  EXPECT_EQ(Resolved("x"), "_345x");
  EXPECT_EQ(Resolved(long31 + "tail"), ("_345" + long31).substr(0, kMaxName));
  EXPECT_EQ(brevik::Run.Symbols.Value(long31), 4);
  Pass.MacroStack[1].ExpansionNumber = 34;  // "_34" + "5x" is not "_345x"'s look-up
  EXPECT_EQ(brevik::Run.Symbols.Value("x"), 2);
  EXPECT_EQ(brevik::Run.Symbols.Value("5x"), 3);
  Pass.MacroDepth = 0;
  brevik::Run.Symbols.Undefine("x");  // the "_0" name it stands for
  EXPECT_EQ(Resolved("x"), "x");
  EXPECT_EQ(Pass.ErrorCount, 0);
}

// An expansion finds its local names whatever its number's size, and loses them
// when they are removed; a name made by hand counts as local like any other.
TEST_F(SymbolIndexTest, LocalNamesComeAndGoWithTheirExpansion) {
  brevik::Run.Symbols.Define("y", SymConstant, 1);
  Pass.MacroDepth = 1;
  for (const int32_t expansion : {1, 9, 1048575, 1048576, 2000000000}) {
    Pass.MacroStack[1].ExpansionNumber = expansion;
    const std::string local = "_" + std::to_string(expansion) + "y";
    EXPECT_EQ(Resolved("y"), "y") << expansion;
    brevik::Run.Symbols.Define(local, SymConstant, 2);
    EXPECT_EQ(Resolved("y"), local) << expansion;
    brevik::Run.Symbols.Undefine("y");  // the local name it stands for
    EXPECT_EQ(Resolved("y"), "y") << expansion;
  }
  Pass.MacroDepth = 0;
  brevik::Run.Symbols.Define("_12y", SymConstant, 3);
  Pass.MacroDepth = 1;
  Pass.MacroStack[1].ExpansionNumber = 1;
  EXPECT_EQ(Resolved("2y"), "_12y");
  Pass.MacroStack[1].ExpansionNumber = 12;
  EXPECT_EQ(Resolved("y"), "_12y");
  Pass.MacroStack[1].ExpansionNumber = 2;
  EXPECT_EQ(Resolved("y"), "y");
  EXPECT_EQ(Pass.ErrorCount, 0);
}

// A definition of a name standing for a prefixed one redefines that one.
TEST_F(SymbolIndexTest, DefinitionThroughALocalName) {
  Pass.MacroDepth = 1;
  Pass.MacroStack[1].ExpansionNumber = 7;
  brevik::Run.Symbols.Define("_7v", SymVarLabel, 1);
  brevik::Run.Symbols.Define("v", SymVarLabel, 5);
  Pass.MacroDepth = 0;
  EXPECT_EQ(brevik::Run.Symbols.Value("_7v"), 5);
  EXPECT_EQ(brevik::Run.Symbols.Type("v"), SymUnknown);
  EXPECT_EQ(NamesInOrder(), (std::vector<std::string>{"_7v"}));
}

// A reference is kept once per file and listing line, the first mark staying, in
// the order they came; also for a symbol referenced thousands of times, on lines
// met again (loop bodies, line numbers past 65,535 starting over).
TEST_F(SymbolIndexTest, ReferencesOncePerFileAndLine) {
  Options.XrefFileName = "refs.xrf";
  brevik::Run.Symbols.Define("sym", SymConstant, 1);
  std::vector<SymbolReference> expected = {{0, '*', 0}};
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    Pass.ListFileNumber = uint16_t(random() % 3);
    Pass.ListLineNumber = uint16_t(i < 10000 ? random() % 65536 : random() % 300);
    int kind = random() % 4 == 0 ? 1 : 2;
    brevik::Run.Symbols.RecordReference("sym", kind);
    bool seen = false;
    for (const SymbolReference& ref : expected)
      seen = seen || (ref.FileNumber == Pass.ListFileNumber && ref.Line == int32_t(Pass.ListLineNumber));
    if (!seen)
      expected.push_back({uint8_t(Pass.ListFileNumber), kind == 1 ? '*' : '.', int32_t(Pass.ListLineNumber)});
  }
  const SymbolNode* node = brevik::Run.Symbols.LookUp("sym");
  ASSERT_NE(node, nullptr);
  ASSERT_EQ(node->References.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const SymbolReference& got = node->References[i];
    ASSERT_TRUE(got.FileNumber == expected[i].FileNumber && got.Mark == expected[i].Mark &&
                got.Line == expected[i].Line)
        << "reference " << i;
  }
}

}  // namespace
