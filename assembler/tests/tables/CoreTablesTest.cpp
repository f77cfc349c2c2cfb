/*
 * Tests the per-core opcode and pseudo-op tables. It checks their row counts, name order and
 * uniqueness, and that each opcode agrees with the instruction-set model from mginst.h. It then
 * uses the in-process fixture to check that SelectCore changes which rows FindInstruction and
 * FindPseudoInstruction find, and that extended-only rows depend on Options.ExtendedMode. The
 * fixture tests work on the shared Run and Options state, so each one calls SelectCore before any
 * lookup, then reads the emitted words and diagnostics through TakeWords and TakeDiagnostics.
 */
#include <cstring>

#include "DivuzuroVizeZoveda/mginst.h"
#include "assembler/CoreOps.h"
#include "assembler/CoreTables.h"
#include "assembler/tests/tables/InProcess.h"

namespace brevik {
namespace {

// Checks that each name fits in maxLength characters and that names strictly ascend under
// std::string comparison; two equal neighbours fail EXPECT_LT, so duplicates are caught as well as
// misordering.
template <typename Row, typename NameOf>
void ExpectSortedAndUnique(std::span<const Row> rows, NameOf nameOf, size_t maxLength) {
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_LE(std::strlen(nameOf(rows[i])), maxLength) << nameOf(rows[i]);
    if (i > 0) {
      EXPECT_LT(std::string(nameOf(rows[i - 1])), std::string(nameOf(rows[i])));
    }
  }
}

TEST(CoreTables, RowCountsAndOrder) {
  // Both arrays are indexed by core number, with slot 0 unused; for example core 7 expects 85
  // instructions and no pseudo ops, and cores 5 and 6 expect empty tables.
  const size_t instructions[] = {0, 33, 37, 56, 59, 0, 0, 85};
  const size_t pseudos[] = {0, 30, 30, 0, 0, 0, 0, 0};
  for (int core = 1; core <= 7; ++core) {
    auto table = InstructionTableOf(core);
    auto pseudo = PseudoTableOf(core);
    EXPECT_EQ(table.size(), instructions[core]) << core;
    EXPECT_EQ(pseudo.size(), pseudos[core]) << core;
    ExpectSortedAndUnique(table, [](const OpcodeEntry& r) { return r.Mnemonic; }, 13);
    ExpectSortedAndUnique(pseudo, [](const PseudoOpEntry& r) { return r.Name; }, 6);
    for (const OpcodeEntry& row : table) {
      EXPECT_GE(row.Opcode, 0);
      EXPECT_LE(row.Opcode, 0xFFFF);
      // Comparing the two booleans checks both directions: a row has NoOperands exactly when its
      // encoder is EncodeNone or EncodeNone14.
      EXPECT_EQ(row.OperandKind == NoOperands, row.Encode == EncodeNone || row.Encode == EncodeNone14)
          << row.Mnemonic;
      // Only core 7's table may carry ExtendedOnly rows, and the count below pins them at 11.
      if (core != 7) {
        EXPECT_FALSE(row.ExtendedOnly) << row.Mnemonic;
      }
    }
  }
  int extendedOnly = 0;
  for (const OpcodeEntry& row : InstructionTableOf(7)) extendedOnly += row.ExtendedOnly;
  EXPECT_EQ(extendedOnly, 11);
}

// A row's opcode, with every operand field zero, is the instruction of the same
// name in the instruction-set model, which lacks only three extended-set rows of
// the enhanced core.
TEST(CoreTables, OpcodesAgreeWithTheInstructionSetModel) {
  struct Core {
    int core;
    InstSet family;
  };
  std::vector<std::string> unknownToModel;
  // Cores 3 and 4 both map to the High16 family, so they are checked against the same model.
  for (Core c : {Core{1, Base12}, {2, Mid14}, {3, High16}, {4, High16}, {7, Enh16}}) {
    for (const OpcodeEntry& row : InstructionTableOf(c.core)) {
      std::string name = row.Mnemonic;
      InstType type = INST_INVALID;
      if (name == "SCNEND_LFSR" || name == "SCNSTART_LFSR") name = "LFSR";
      if (c.family == High16 && name == "HALT") name = "STOP";  // the model's name of 0x0001
      // Names the model does not know are collected instead of failing at once, so the final check
      // lists exactly which rows are absent from the model.
      if (!mnemonic2type(name.c_str(), &type, c.family, 1)) {
        unknownToModel.push_back(std::to_string(c.core) + " " + name);
        continue;
      }
      // The row's opcode has every operand field zero, and that word is what the model decodes.
      uint32_t word = uint32_t(row.Opcode);
      if (name == "TRIS") word += 5;  // a zero port reads as NOP
      // ASSERT stops the test at the first word the model rejects, because getInstType on an
      // invalid word would say nothing useful.
      ASSERT_EQ(isOpcodeValid(word, c.family, 1), 1) << c.core << " " << name;
      EXPECT_EQ(getInstType(word, c.family), type) << c.core << " " << name;
    }
  }
  EXPECT_EQ(unknownToModel, (std::vector<std::string>{"7 EMULDIS", "7 EMULEN", "7 MOVFX"}));
}

// Cores 3 and 4 share a model family, and these three mnemonics must appear only in core 4's
// table.
TEST(CoreTables, OlderCoreTypesDifferByThreeRows) {
  for (const char* name : {"MULLW", "MULWF", "MOVLR"}) {
    bool inCore3 = false, inCore4 = false;
    for (const OpcodeEntry& row : InstructionTableOf(3)) inCore3 |= std::strcmp(row.Mnemonic, name) == 0;
    for (const OpcodeEntry& row : InstructionTableOf(4)) inCore4 |= std::strcmp(row.Mnemonic, name) == 0;
    EXPECT_FALSE(inCore3) << name;
    EXPECT_TRUE(inCore4) << name;
  }
}

class CoreSelectionTest : public InProcessTest {};

TEST_F(CoreSelectionTest, FindsRowsOfTheSelectedCoreOnly) {
  SelectCore(1);
  EXPECT_EQ(brevik::Run.Processor.AddressingMode, 1);
  EXPECT_NE(FindInstruction("tris"), 0);
  EXPECT_EQ(FindInstruction("ADDLW"), 0);
  EXPECT_NE(FindPseudoInstruction("return"), 0);
  EXPECT_EQ(FindPseudoInstruction("SETLAT"), 0);
  EXPECT_EQ(InstructionOperandRule(FindInstruction("CLRW")), NoOperands);
  EXPECT_EQ(InstructionOperandRule(FindInstruction("MOVLW")), OperandsRequired);
  EXPECT_TRUE(PseudoNeedsOperand(FindPseudoInstruction("BZ")));
  EXPECT_FALSE(PseudoNeedsOperand(FindPseudoInstruction("SKPZ")));
  // 0x82 & 0x7F is 2, so this selects core 2, where ADDLW exists and RETURN is an instruction
  // rather than a pseudo op.
  SelectCore(0x82);  // only the low 7 bits count
  EXPECT_NE(FindInstruction("ADDLW"), 0);
  EXPECT_EQ(FindPseudoInstruction("RETURN"), 0);
  EXPECT_NE(FindPseudoInstruction("SETLAT"), 0);
  EXPECT_NE(FindInstruction("RETURN"), 0);
  // Selecting an unknown core keeps the previous selection, so core 2's rows are still found.
  SelectCore(9);  // no such core: nothing changes
  EXPECT_NE(FindInstruction("ADDLW"), 0);
  // Core 6 has an empty instruction table, so even NOP is not found.
  SelectCore(6);
  EXPECT_EQ(brevik::Run.Processor.AddressingMode, 0);
  EXPECT_EQ(FindInstruction("NOP"), 0);
}

TEST_F(CoreSelectionTest, ExtendedOnlyRowsNeedExtendedMode) {
  // AccessBankLimit is set before SelectCore(7), which is expected to derive SfrAccessBase 0xF80
  // from this state.
  brevik::Run.AccessBankLimit = 0x7F;
  SelectCore(7);
  EXPECT_EQ(brevik::Run.SfrAccessBase, 0xF80);
  EXPECT_EQ(brevik::Run.Processor.AddressingMode, 2);
  // ADDFSR is extended-only and stays hidden until Options.ExtendedMode is 1; a value of 2 hides
  // it too.
  EXPECT_EQ(FindInstruction("ADDFSR"), 0);
  EXPECT_NE(FindInstruction("ADDWF"), 0);
  EXPECT_NE(FindInstruction("SCNSTART_LFSR"), 0);
  // On core 7, NEGF is a real instruction, not a pseudo op.
  EXPECT_EQ(FindPseudoInstruction("NEGF"), 0);
  EXPECT_NE(FindInstruction("NEGF"), 0);
  Options.ExtendedMode = 2;
  EXPECT_EQ(FindInstruction("addfsr"), 0);
  Options.ExtendedMode = 1;
  EXPECT_NE(FindInstruction("addfsr"), 0);
  EXPECT_NE(FindInstruction("MOVFX"), 0);
}

TEST_F(CoreSelectionTest, NoProcessorMeansNoEncoding) {
  // With CoreType set to kCoreNone, both the instruction and the pseudo op emit no words, and each
  // one reports Error[131].
  SelectCore(2);
  brevik::Run.CoreType = kCoreNone;
  DoInstruction(FindInstruction("NOP"), "");
  DoPseudoInstruction(FindPseudoInstruction("BZ"), "0");
  EXPECT_EQ(TakeWords(), "");
  EXPECT_EQ(TakeDiagnostics(), (std::vector<std::string>{"Error[131] Processor type is undefined",
                                                        "Error[131] Processor type is undefined"}));
}

TEST_F(CoreSelectionTest, PseudoPrefixWordComesFirst) {
  SelectCore(2);
  brevik::Run.CoreType = kCoreMid14;
  // The expected words show the pseudo op's prefix word first: BZ 0x10 gives 1903 then 2810, then
  // CLRC gives 1003 and CLRW gives 0103, with no diagnostics.
  brevik::Run.Processor.RomLimit = 0x7FF;
  DoPseudoInstruction(FindPseudoInstruction("bz"), "0x10");
  DoPseudoInstruction(FindPseudoInstruction("CLRC"), "");
  DoInstruction(FindInstruction("clrw"), "");
  EXPECT_EQ(TakeWords(), "1903 2810 1003 0103");
  EXPECT_TRUE(TakeDiagnostics().empty());
}

}  // namespace
}  // namespace brevik
