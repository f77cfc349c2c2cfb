// Every one of the 65,536 words in every family: which are refused, and that each
// accepted word decodes, reads back and disassembles.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "DivuzuroVizeZoveda/mginst.h"

namespace {

struct Range {
  uint16_t first, last;
};

struct SweepCase {
  const char* name;
  InstSet family;
  int extended;
  uint16_t significant;  // bits that take part in decoding
  std::vector<Range> invalid;  // within the significant bits
  int invalidWords;            // over all 16 bits
  int types;                   // distinct types that valid words decode to
};

const std::vector<Range> kEnh16Undecodable = {
    {0x0002, 0x0002}, {0x0015, 0x001F}, {0x0023, 0x00DF}, {0x00E2, 0x00FE}, {0xEE40, 0xEEFF}};

std::vector<Range> enh16WithoutExtendedSet() {
  std::vector<Range> ranges = kEnh16Undecodable;
  ranges.push_back({0x0014, 0x0014});  // CALLW
  ranges.push_back({0xE800, 0xEBFF});  // ADDFSR to MOVSS
  return ranges;
}

const SweepCase kCases[] = {
    {"Mid14", Mid14, 0, 0x3FFF,
     {{0x0001, 0x0007}, {0x000A, 0x001F}, {0x0021, 0x003F}, {0x0041, 0x005F}, {0x0068, 0x007F},
      {0x3B00, 0x3BFF}},
     371 * 4, 37},
    {"Base12", Base12, 0, 0x0FFF, {{0x010, 0x01F}, {0x041, 0x05F}}, 47 * 16, 33},
    {"High16", High16, 0, 0xFFFF,
     {{0x0006, 0x0007}, {0x0009, 0x000D}, {0x000F, 0x00FF}, {0x3500, 0x37FF}, {0xB900, 0xB9FF},
      {0xBD00, 0xBFFF}},
     2040, 61},
    {"Enh16Extended", Enh16, 1, 0xFFFF, kEnh16Undecodable, 65536 - 65114, 90},
    {"Enh16Plain", Enh16, 0, 0xFFFF, enh16WithoutExtendedSet(), 65536 - 64089, 82},
};

void PrintTo(const SweepCase& c, std::ostream* out) { *out << c.name; }

bool listedInvalid(const SweepCase& c, uint16_t word) {
  const uint16_t bitsThatCount = word & c.significant;
  for (const Range& r : c.invalid)
    if (bitsThatCount >= r.first && bitsThatCount <= r.last) return true;
  return false;
}

class MginstSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(MginstSweep, RefusesExactlyTheListedWords) {
  const SweepCase& c = GetParam();
  int invalid = 0;
  for (uint32_t word = 0; word <= 0xFFFF; ++word) {
    const int valid = isOpcodeValid(word, c.family, c.extended);
    ASSERT_TRUE(valid == 0 || valid == 1) << std::hex << word;
    ASSERT_EQ(valid == 0, listedInvalid(c, static_cast<uint16_t>(word))) << std::hex << word;
    invalid += !valid;
  }
  EXPECT_EQ(invalid, c.invalidWords);
}

// An accepted word decodes to a type of the family, its own opcode and operands
// written back change nothing, and its text starts with the padded mnemonic.
TEST_P(MginstSweep, AcceptedWordsDecodeReadBackAndDisassemble) {
  const SweepCase& c = GetParam();
  std::set<InstType> seen;
  for (uint32_t word = 0; word <= 0xFFFF; ++word) {
    if (!isOpcodeValid(word, c.family, c.extended)) continue;
    const InstType type = getInstType(word, c.family);
    seen.insert(type);
    InstType found = INST_INVALID;
    ASSERT_EQ(mnemonic2type(getInstName(type), &found, c.family, 1), 1) << std::hex << word;
    ASSERT_EQ(found, type);

    uint16_t copy = static_cast<uint16_t>(word);
    setInstType(&copy, type, c.family);
    for (int n = 0; n < 3; ++n) {
      const uint16_t value = getOperand(word, c.family, n);
      if (!hasOperand(type, c.family, n)) {
        ASSERT_EQ(value, 0) << std::hex << word;
      }
      if (n == 0) setOperandOne(&copy, value, c.family);
      if (n == 1) setOperandTwo(&copy, value, c.family);
      if (n == 2) setOperandThree(&copy, value, c.family);
    }
    ASSERT_EQ(copy, word) << std::hex << word;

    uint8_t count = 0;
    const std::string text = disasm(0x200, word, 0xF123, &count, c.family, c.extended);
    const std::string name = getInstName(type);
    ASSERT_EQ(text.compare(0, name.size(), name), 0) << text;
    ASSERT_GE(text.size(), 10u) << text;
    ASSERT_EQ(count, hasWord2(type, c.family) ? 2 : 1) << text;
  }
  EXPECT_EQ(static_cast<int>(seen.size()), c.types);
}

// A caller may reuse the text of a word that reads no address at any other
// address: the text at two addresses differs for exactly the words that do.
TEST_P(MginstSweep, TextDependsOnTheAddressExactlyWhereSaid) {
  const SweepCase& c = GetParam();
  int reading = 0;
  for (uint32_t word = 0; word <= 0xFFFF; ++word) {
    if (!isOpcodeValid(word, c.family, c.extended)) continue;
    uint8_t count = 0;
    const std::string low = disasm(0x200, word, 0xF123, &count, c.family, c.extended);
    const std::string high = disasm(0x1F3A4, word, 0xF123, &count, c.family, c.extended);
    const int reads = disasmReadsAddress(word, c.family);
    ASSERT_TRUE(reads == 0 || reads == 1) << std::hex << word;
    ASSERT_EQ(reads == 1, low != high) << std::hex << word << ": " << low;
    // Nor does the next word count for a word that takes none.
    const InstType type = getInstType(word, c.family);
    if (!hasWord2(type, c.family)) {
      const std::string other = disasm(0x200, word, 0xF000, &count, c.family, c.extended);
      ASSERT_EQ(low, other) << std::hex << word;
    }
    reading += reads;
  }
  // Enh16's relative branches: BRA and RCALL, 2,048 words each, and eight
  // conditional branches of 256 words each.
  EXPECT_EQ(reading, c.family == Enh16 ? 2 * 2048 + 8 * 256 : 0);
}

INSTANTIATE_TEST_SUITE_P(AllFamilies, MginstSweep, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With the extended set, Enh16 accepts exactly what it decodes; without it, the
// extended-only words still decode.
TEST(MginstDecode, Enh16ExtendedOnlyWordsInEitherMode) {
  EXPECT_EQ(getInstType(0x0014, Enh16), INST_CALLW);
  EXPECT_EQ(getInstType(0xE8C5, Enh16), INST_ADDULNK);
  EXPECT_EQ(getInstType(0xEBFF, Enh16), INST_MOVSS);
}

}  // namespace
