// The hashed keyword look-up against a plain walk over the tables: every name of
// every core in several spellings, near misses, characters the hash folds
// together, names longer than any row, and core changes back and forth.
#include <string>
#include <vector>

#include "assembler/CoreTables.h"
#include "assembler/DirectiveTable.h"
#include "assembler/NewTypes.h"
#include "assembler/TableSearch.h"
#include "assembler/ToolBox.h"
#include "assembler/tests/tables/InProcess.h"

namespace brevik {
namespace {

bool SameName(std::string_view key, const char* name) {
  std::string upper(key);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return upper == name;
}

// What the look-up must answer: the first row of each table whose name matches,
// by a walk over the rows.
KeywordRows Expected(int core, std::string_view key) {
  KeywordRows rows;
  auto instructions = InstructionTableOf(core);
  for (size_t i = 0; i < instructions.size(); ++i)
    if (SameName(key, instructions[i].Mnemonic) &&
        (!instructions[i].ExtendedOnly || Options.ExtendedMode == 1)) {
      rows.Instruction = int(i + 1);
      break;
    }
  auto pseudos = PseudoTableOf(core);
  for (size_t i = 0; i < pseudos.size(); ++i)
    if (SameName(key, pseudos[i].Name)) {
      rows.Pseudo = int(i + 1);
      break;
    }
  auto directives = DirectiveTable();
  for (size_t i = 0; i < directives.size(); ++i)
    if (SameName(key, directives[i].Name)) {
      rows.Directive = int(i + 1);
      break;
    }
  return rows;
}

// Every table name of every core, and for each: lower case, mixed case, one
// character more or less, each non-letter swapped for the character the hash
// takes as the same (bit 5 flipped), its second character changed (a name the
// hash cannot tell from it), and the name stretched past any row.
std::vector<std::string> Keys() {
  std::vector<std::string> names;
  for (int core = 1; core <= kCoreEnhanced; ++core) {
    for (const OpcodeEntry& row : InstructionTableOf(core)) names.push_back(row.Mnemonic);
    for (const PseudoOpEntry& row : PseudoTableOf(core)) names.push_back(row.Name);
  }
  for (const DirectiveEntry& row : DirectiveTable()) names.push_back(row.Name);
  std::vector<std::string> keys = {"", "A", "_", "#", ".", "LABEL", "x1", std::string(40, 'W')};
  for (const std::string& name : names) {
    keys.push_back(name);
    std::string lower = name, mixed = name;
    for (size_t i = 0; i < name.size(); ++i) {
      if (name[i] >= 'A' && name[i] <= 'Z') {
        lower[i] = char(name[i] + 32);
        if (i % 2 == 1) mixed[i] = lower[i];
      } else {
        std::string folded = name;
        folded[i] = char(name[i] ^ 0x20);
        keys.push_back(folded);
      }
    }
    keys.push_back(lower);
    keys.push_back(mixed);
    keys.push_back(name + "X");
    keys.push_back(lower + "_");
    keys.push_back(name.substr(0, name.size() - 1));
    if (name.size() >= 4) {  // the same first, middle and last character and length
      std::string inner = name;
      inner[1] = inner[1] == 'Q' ? 'R' : 'Q';
      keys.push_back(inner);
    }
    keys.push_back(name + std::string(33 - name.size(), 'z'));
  }
  return keys;
}

class KeywordIndexTest : public InProcessTest {};

// The cores in an order that installs each index after others, and the empty
// selection between them.
TEST_F(KeywordIndexTest, AgreesWithTheTablesOnEveryCoreAndSpelling) {
  const std::vector<std::string> keys = Keys();
  const int extendedBefore = Options.ExtendedMode;
  for (int core : {2, 7, 0, 1, 4, 3, 5, 6, 7, 2, 0}) {
    if (core == kCoreNone)
      ResetCoreTables();
    else
      SelectCore(core);
    for (int extended : {0, 1, 2}) {
      Options.ExtendedMode = extended;
      for (const std::string& key : keys) {
        KeywordRows want = Expected(core, key);
        KeywordRows got = FindKeyword(key);
        EXPECT_EQ(got.Instruction, want.Instruction) << core << " " << key;
        EXPECT_EQ(got.Pseudo, want.Pseudo) << core << " " << key;
        EXPECT_EQ(got.Directive, want.Directive) << core << " " << key;
        EXPECT_EQ(FindInstruction(key), want.Instruction) << core << " " << key;
        EXPECT_EQ(FindPseudoInstruction(key), want.Pseudo) << core << " " << key;
        int rule = -1;
        EXPECT_EQ(FindDirective(key, rule), want.Directive) << key;
      }
    }
  }
  Options.ExtendedMode = extendedBefore;
}

// A name in two tables keeps both rows; which one a statement takes is the
// caller's order (instruction, pseudo-instruction, directive).
TEST_F(KeywordIndexTest, NamesInSeveralTablesKeepEachRow) {
  SelectCore(kCoreBase12);
  KeywordRows tris = FindKeyword("tris");
  EXPECT_NE(tris.Instruction, 0);
  EXPECT_EQ(tris.Pseudo, 0);
  KeywordRows ret = FindKeyword("Return");  // a pseudo-instruction on this core
  EXPECT_EQ(ret.Instruction, 0);
  EXPECT_NE(ret.Pseudo, 0);
  SelectCore(kCoreMid14);                    // ... and an instruction on this one
  EXPECT_NE(FindKeyword("Return").Instruction, 0);
  EXPECT_EQ(FindKeyword("Return").Pseudo, 0);
  ResetCoreTables();
  EXPECT_EQ(FindKeyword("return").Instruction, 0);
  EXPECT_NE(FindKeyword("page").Directive, 0);
}

struct NameCase {
  int Core;
  const char* Name;
  bool CheckMnemonics;
  bool Valid;
};

const NameCase kNameCases[] = {
    {kCoreMid14, "loop", true, true},
    {kCoreMid14, "movlw", true, false},        // instruction
    {kCoreMid14, "MovLw", false, true},        // tables not asked
    {kCoreMid14, "clrc", true, false},         // pseudo-instruction
    {kCoreMid14, "Equ", true, false},          // directive
    {kCoreMid14, "#define", true, false},
    {kCoreMid14, "movlwx", true, true},
    {kCoreMid14, "movl", true, true},
    {kCoreMid14, "ADDFSR", true, true},        // another core's instruction
    {kCoreBase12, "return", true, false},
    {kCoreNone, "movlw", true, true},          // no tables installed yet
    {kCoreNone, "while", true, false},
    {kCoreMid14, "high", false, false},        // operator names in any case
    {kCoreMid14, "Bank", false, false},
    {kCoreMid14, "scnstart_upper", false, false},
    {kCoreMid14, "banks", false, true},
    {kCoreMid14, "vank", false, true},
    {kCoreMid14, "low", false, true},          // LOW only with the tables
    {kCoreMid14, "low", true, false},
    {kCoreMid14, "uPPER_", true, true},
    {kCoreMid14, "1abc", false, false},
    {kCoreMid14, "a-b", false, false},
    {kCoreMid14, "scnstart_lfsr_not_a_name_either_x", true, true},
};

class ValidNameTest : public InProcessTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ValidNameTest, Case) {
  const NameCase& c = GetParam();
  if (c.Core == kCoreNone)
    ResetCoreTables();
  else
    SelectCore(c.Core);
  EXPECT_EQ(IsValidSymbolName(c.Name, kMaxName, c.CheckMnemonics), c.Valid);
}

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.Core << " " << c.Name; }

INSTANTIATE_TEST_SUITE_P(Names, ValidNameTest, ::testing::ValuesIn(kNameCases));

TEST(NameIndex, HoldsItsCapacityKeepsOneRowPerNameAndComparesWholeNames) {
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) names.push_back("N" + std::to_string(i) + "_");
  NameIndex<int, 300> index;
  for (size_t i = 0; i < names.size(); ++i) index.Add(names[i].c_str()) = int(i + 1);
  index.Add("N7_") = 1000;  // a name added again is the same row
  for (size_t i = 0; i < names.size(); ++i) {
    const int* found = index.Find(names[i]);
    ASSERT_NE(found, nullptr) << names[i];
    EXPECT_EQ(*found, names[i] == "N7_" ? 1000 : int(i + 1));
    std::string folded = names[i];
    folded.back() = '\x7F';  // hashes as '_' does
    EXPECT_EQ(index.Find(folded), nullptr) << names[i];
  }
  EXPECT_EQ(*index.Find("n12_"), 13);
  EXPECT_EQ(index.Find("N1"), nullptr);
  EXPECT_EQ(index.Find("N1__"), nullptr);
  EXPECT_EQ(index.Find(""), nullptr);
  EXPECT_EQ((NameIndex<int, 300>().Find("N1_")), nullptr);
}

}  // namespace
}  // namespace brevik
