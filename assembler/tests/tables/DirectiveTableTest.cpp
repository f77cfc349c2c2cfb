/*
 * Tests the directive table. It checks 84 rows in byte order, case-insensitive lookup through
 * FindDirective (which returns a 1-based index and writes the operand rule), and the reverse
 * mapping through DirectiveName. It also checks that alias names share one handler, the per-row
 * label and code flags with their totals, and, using the in-process fixture, how DoDirective
 * reports an illegal label and a missing operand.
 */
#include <cstring>
#include <set>

#include "assembler/DirectiveTable.h"
#include "assembler/tests/tables/InProcess.h"
#include "platform/Text.h"

namespace brevik {
namespace {

// Byte order puts '#' (0x23) before '.' (0x2E) before uppercase letters, and '_' (0x5F) after
// them, so __MAXROM is the last row.
TEST(DirectiveTable, EightyFourRowsSortedByteByByte) {
  auto table = DirectiveTable();
  ASSERT_EQ(table.size(), 84u);
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_LE(std::strlen(table[i].Name), 10u) << table[i].Name;
    if (i > 0) {
      EXPECT_LT(std::string(table[i - 1].Name), std::string(table[i].Name));
    }
  }
  EXPECT_STREQ(table.front().Name, "#DEFINE");
  EXPECT_STREQ(table[8].Name, ".ELSE");  // "#" names, then "." names, then letters
  EXPECT_STREQ(table[16].Name, "ACCESS_OVR");
  EXPECT_STREQ(table.back().Name, "__MAXROM");
}

TEST(DirectiveTable, FindsEveryRowInAnyCase) {
  auto table = DirectiveTable();
  for (size_t i = 0; i < table.size(); ++i) {
    const std::string lower = platform::lowerCase(table[i].Name);
    int rule = -1;
    // Row i is found at index i+1 because 0 is reserved for "not found"; lowercase names prove the
    // lookup ignores case.
    EXPECT_EQ(FindDirective(lower, rule), int(i + 1)) << lower;
    EXPECT_EQ(rule, table[i].OperandRule) << lower;
    EXPECT_EQ(DirectiveName(int(i + 1)), table[i].Name);
  }
}

TEST(DirectiveTable, UnknownAndOverlongNamesAreNotFound) {
  // The rule starts at 7 so the test can show that failed lookups leave the out-parameter
  // untouched.
  int rule = 7;
  EXPECT_EQ(FindDirective("SUBTITLES", rule), 0);
  EXPECT_EQ(FindDirective("", rule), 0);
  EXPECT_EQ(FindDirective("MOVLW", rule), 0);
  EXPECT_EQ(FindDirective("__", rule), 0);
  EXPECT_EQ(FindDirective("#", rule), 0);
  // Cut to 32 characters and then compared whole.
  EXPECT_EQ(FindDirective("ENDC" + std::string(29, 'X'), rule), 0);
  EXPECT_EQ(rule, 7);
  // Indexes outside 1..84 give an empty name.
  EXPECT_EQ(DirectiveName(0), "");
  EXPECT_EQ(DirectiveName(85), "");
}

TEST(DirectiveTable, AliasesShareOneHandler) {
  auto handlerOf = [](const char* name) {
    int rule = 0;
    int index = FindDirective(name, rule);
    EXPECT_NE(index, 0) << name;
    // Subtracting 1 turns the 1-based lookup index into a table position.
    return DirectiveTable()[size_t(index - 1)].Handler;
  };
  const std::vector<std::vector<const char*>> groups = {
      {"SUBTITLE", "SUBTITL", "STITLE"}, {"SPACE", "SPAC"},  {"DW", "DATA"},
      {"__CONFIG", "__FUSES"},           {"IF", "#IF", ".IF"}, {"ELSE", "#ELSE", ".ELSE"},
      {"ENDIF", "#ENDIF", ".ENDIF", ".FI"}, {"WHILE", ".WHILE"}, {"ENDW", ".ENDW"},
      {"SET", ".SET"}, {"LOCAL", ".LOCAL"}, {"INCLUDE", "#INCLUDE"}, {"IFDEF", "#IFDEF"},
      {"IFNDEF", "#IFNDEF"}};
  // Each group's handler must differ from every other group's handler, so separate alias groups do
  // not collapse into one.
  std::set<DirectiveHandler> seen;
  for (const auto& group : groups) {
    DirectiveHandler first = handlerOf(group[0]);
    for (const char* name : group) EXPECT_EQ(handlerOf(name), first) << name;
    EXPECT_TRUE(seen.insert(first).second) << group[0];
  }
}

TEST(DirectiveTable, RowFlags) {
  struct Flags {
    const char* name;
    int rule;
    bool label;
    bool code;
  };
  const Flags rows[] = {
      {"ORG", OperandOptional, true, true},     {"ENDC", OperandNone, false, false},
      {"CBLOCK", OperandOptional, false, false}, {"MACRO", OperandOptional, true, false},
      {"EQU", OperandRequired, true, false},    {"BANKSEL", OperandRequired, false, true},
      {"CONFIG", OperandRequired, false, true}, {"__IDLOCS", OperandRequired, false, true},
      {"PROCESSOR", OperandRequired, false, false}, {"RES", OperandRequired, true, true},
      {"BCDIRECT", OperandRequired, false, true}, {"LIST", OperandOptional, false, false},
      {"END", OperandNone, false, false},       {"UDATA_SHR", OperandOptional, true, true},
  };
  for (const Flags& f : rows) {
    int rule = -1;
    int index = FindDirective(f.name, rule);
    ASSERT_NE(index, 0) << f.name;
    EXPECT_EQ(rule, f.rule) << f.name;
    EXPECT_EQ(DirectiveTable()[size_t(index - 1)].LabelAllowed, f.label) << f.name;
    EXPECT_EQ(DirectiveEmitsCode(index), f.code) << f.name;
  }
  // The counts array is indexed by OperandRule, so rules must lie in 0..2; the three totals 52 +
  // 17 + 15 add up to the 84 rows.
  int counts[3] = {};
  int labels = 0, code = 0;
  for (const DirectiveEntry& row : DirectiveTable()) {
    ++counts[row.OperandRule];
    labels += row.LabelAllowed;
    code += row.EmitsCode;
  }
  EXPECT_EQ(counts[OperandRequired], 52);
  EXPECT_EQ(counts[OperandNone], 17);
  EXPECT_EQ(counts[OperandOptional], 15);
  EXPECT_EQ(labels, 22);
  EXPECT_EQ(code, 27);
  // Index 0, the "not found" value, is reported as emitting no code.
  EXPECT_FALSE(DirectiveEmitsCode(0));
}

class DoDirectiveTest : public InProcessTest {};

TEST_F(DoDirectiveTest, LabelRuleAndMissingOperand) {
  int rule = 0;
  int processor = FindDirective("processor", rule);
  // A label on PROCESSOR gives Error[121], yet the handler still sets the name; an empty operand
  // then gives Error[128].
  DoDirective(processor, "HERE", "KB132");
  EXPECT_EQ(brevik::Run.Processor.ProcessorName, "KB132");  // the handler still ran
  DoDirective(processor, "", "");
  EXPECT_EQ(TakeDiagnostics(), (std::vector<std::string>{"Error[121] Illegal label (HERE)",
                                                        "Error[128] Missing argument(s)"}));
}

}  // namespace
}  // namespace brevik
