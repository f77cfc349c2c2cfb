// A broken caller contract ends the process through the assertion that names
// this module.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "DivuzuroVizeZoveda/mginst.h"

namespace {

// Matches only the message of a failed assert(0) in a source named mginst followed by letters,
// digits or underscores under ../DivuzuroVizeZoveda, at any line, so a death from any other cause
// does not satisfy these tests.
const char* const kAssertion =
    "Assertion failed: 0, file \\.\\./DivuzuroVizeZoveda/mginst[A-Za-z0-9_]*\\.cpp, line [0-9]+";

using Call = std::function<void()>;

// Every public operation that takes a family, called with `family`.
std::vector<Call> everyDispatcher(InstSet family) {
  // Static so the pointers the lambdas pass stay valid after this function returns; word is reset
  // on each call, while count and type are only written by the calls under test.
  static uint16_t word;
  static uint8_t count;
  static InstType type;
  word = 0;
  // Every argument besides the family is a plain value such as 0, INST_NOP or operand 0, so the
  // family alone must be what ends the process.
  return {
      [=] { getInstType(0, family); },
      [=] { getOperandOne(0, family); },
      [=] { getOperandTwo(0, family); },
      [=] { getOperandThree(0, family); },
      [=] { getOperand(0, family, 0); },
      [=] { setInstType(&word, INST_NOP, family); },
      [=] { setOperandOne(&word, 0, family); },
      [=] { setOperandTwo(&word, 0, family); },
      [=] { setOperandThree(&word, 0, family); },
      [=] { hasOperandOne(INST_NOP, family); },
      [=] { hasOperandTwo(INST_NOP, family); },
      [=] { hasOperandThree(INST_NOP, family); },
      [=] { hasOperand(INST_NOP, family, 0); },
      [=] { hasWord2(INST_NOP, family); },
      [=] { getWord2Arg(INST_NOP, family); },
      [=] { getOperandOneReloct(INST_NOP, family); },
      [=] { getOperandTwoReloct(INST_NOP, family); },
      [=] { getOperandThreeReloct(INST_NOP, family); },
      [=] { getOperandReloct(INST_NOP, family, 0); },
      [=] { getWord2Reloct(INST_NOP, family); },
      [=] { isOpcodeValid(0, family, 0); },
      [=] { disasm(0, 0, 0, &count, family, 0); },
      [=] { mnemonic2type("NOP", &type, family, 0); },
  };
}

TEST(MginstDeath, UnknownFamily) {
  // 0, 5 and -1 are treated here as values no family takes; each is tried against the whole list
  // of calls.
  for (InstSet family : {InstSet(0), InstSet(5), InstSet(-1)}) {
    const auto calls = everyDispatcher(family);
    // The index in the failure message tells which of the 23 calls survived.
    for (size_t i = 0; i < calls.size(); ++i)
      EXPECT_DEATH(calls[i](), kAssertion) << "call " << i << " family " << family;
  }
}

TEST(MginstDeath, InstNameOutOfRange) {
  // INST_INVALID and values past either end of the numbering all have no name to return.
  EXPECT_DEATH(getInstName(INST_INVALID), kAssertion);
  EXPECT_DEATH(getInstName(InstType(107)), kAssertion);
  EXPECT_DEATH(getInstName(InstType(-1)), kAssertion);
}

TEST(MginstDeath, OperandNumberOutOfRange) {
  // Operand numbers run 0 to 2, so 3 and -1 lie one past each end; each of the three
  // operand-number functions is tried in a different family.
  for (int operand : {3, -1}) {
    EXPECT_DEATH(getOperand(0x0000, Mid14, operand), kAssertion);
    EXPECT_DEATH(hasOperand(INST_NOP, Enh16, operand), kAssertion);
    EXPECT_DEATH(getOperandReloct(INST_NOP, High16, operand), kAssertion);
  }
}

// Types the family lacks: 0, the pseudo-instructions, other families' types and
// values outside the numbering.
TEST(MginstDeath, TypeTheFamilyLacks) {
  // EXPECT_DEATH runs each statement in a child process, so this word never changes in the test
  // itself.
  uint16_t word = 0;
  const std::pair<InstSet, InstType> foreign[] = {
      {Mid14, INST_MOVLB},   {Mid14, INST_WORD2},   {Base12, INST_ADDLW}, {Base12, INST_INVALID},
      {High16, INST_TRIS},   {High16, INST_BANKSEL}, {Enh16, INST_CLRW},  {Enh16, INST_PAGESEL},
      {Enh16, InstType(107)}, {Mid14, InstType(-1)},
  };
  for (const auto& [family, type] : foreign) {
    EXPECT_DEATH(setInstType(&word, type, family), kAssertion) << family << " " << type;
    EXPECT_DEATH(hasOperandOne(type, family), kAssertion);
    EXPECT_DEATH(hasOperandTwo(type, family), kAssertion);
    EXPECT_DEATH(hasOperandThree(type, family), kAssertion);
    EXPECT_DEATH(hasWord2(type, family), kAssertion);
    EXPECT_DEATH(getWord2Arg(type, family), kAssertion);
    EXPECT_DEATH(getOperandOneReloct(type, family), kAssertion);
    EXPECT_DEATH(getWord2Reloct(type, family), kAssertion);
  }
}

TEST(MginstDeath, UndecodableWord) {
  // Bits outside a family's significant bits are ignored, so Mid14's 0xC001 decodes as 0x0001 and
  // Base12's 0xF05F as 0x05F, both inside the ranges the sweep test lists as refused.
  const std::pair<InstSet, uint16_t> invalid[] = {
      {Mid14, 0x0068}, {Mid14, 0x3B00}, {Mid14, 0xC001}, {Base12, 0x010},
      {Base12, 0xF05F}, {High16, 0x0006}, {High16, 0xBD00}, {Enh16, 0x0002},
      {Enh16, 0xEE40}, {Enh16, 0x00E2},
  };
  uint8_t count = 0;
  for (const auto& [family, bad] : invalid) {
    uint16_t word = bad;
    EXPECT_DEATH(getInstType(bad, family), kAssertion) << family << " " << bad;
    EXPECT_DEATH(getOperandOne(bad, family), kAssertion);
    EXPECT_DEATH(getOperandTwo(bad, family), kAssertion);
    EXPECT_DEATH(getOperandThree(bad, family), kAssertion);
    // The setters die on an undecodable word too, even with a harmless operand value of 1.
    EXPECT_DEATH(setOperandOne(&word, 1, family), kAssertion);
    EXPECT_DEATH(setOperandTwo(&word, 1, family), kAssertion);
    EXPECT_DEATH(setOperandThree(&word, 1, family), kAssertion);
    EXPECT_DEATH(disasm(0, bad, 0, &count, family, 1), kAssertion);
  }
}

// The refusals that are answers, not failures.
TEST(MginstDeath, RefusalsThatAreAnswers) {
  // isOpcodeValid answers 0 for the same word that getInstType dies on, so it is the check to make
  // before decoding.
  EXPECT_EQ(isOpcodeValid(0x0068, Mid14, 0), 0);
  InstType type = INST_ADDWF;
  // A pseudo-instruction mnemonic is refused with 0 and the output is left as it was, which
  // starting from ADDWF shows.
  EXPECT_EQ(mnemonic2type("BANKSEL", &type, Enh16, 1), 0);
  EXPECT_EQ(type, INST_ADDWF);
  uint8_t count = 0;
  EXPECT_STREQ(disasm(0, 0xEF00, 0xEE40, &count, Enh16, 1), "GOTO      ???");  // bad next word
  EXPECT_EQ(count, 1);
}

}  // namespace
