// Golden disassembly texts: one line per case with the word, its surroundings and
// the exact text and word count.
#include <gtest/gtest.h>

#include <string>

#include "DivuzuroVizeZoveda/mginst.h"

namespace {

// One golden case; extended goes to disasm's last argument and selects the Enh16 extended-set
// forms, as the paired ADDWF and CLRF cases with 1 and 0 show.
struct Case {
  InstSet family;
  int extended;
  // The instruction's own address, which only the relative branches here read.
  uint32_t address;
  // next is read only by Enh16 two-word instructions; everywhere else it is 0.
  uint16_t word, next;
  // The mnemonic is padded with spaces to ten characters, so "NOP" is followed by seven spaces; a
  // longer name such as TBLRDPOSTDEC gets no padding.
  const char* text;
  // Words disasm reports as consumed: 2 only when next is a valid second word, otherwise 1.
  int count;
};

// Worked numbers the texts pin down: Enh16 CALL 0xEC05 with 0xF001 targets (0x001 shifted left 8,
// or 0x05) times 2, which is 0x105 * 2 = 0x20a; BC at 0x10 with offset byte 0xFF, which is -1,
// targets 0x10 + 2 - 2 = 0x10; BZ with 0x80, which is -128, gives 0x12 - 0x100, printed wrapped as
// 0xffffff12.
const Case kCases[] = {
    // Mid14
    {Mid14, 0, 0, 0x09A5, 0, "COMF      0x25,0x1", 1},
    {Mid14, 0, 0, 0x1683, 0, "BSF       0x3,0x5", 1},
    {Mid14, 0, 0, 0x303F, 0, "MOVLW     0x3f", 1},
    {Mid14, 0, 0, 0x2123, 0, "CALL      0x123", 1},
    {Mid14, 0, 0, 0x2FFF, 0, "GOTO      0x7ff", 1},
    {Mid14, 0, 0, 0x0066, 0, "TRIS      0x6", 1},
    {Mid14, 0, 0, 0x0000, 0, "NOP       ", 1},
    {Mid14, 0, 0, 0x0060, 0, "NOP       ", 1},
    {Mid14, 0, 0, 0x0063, 0, "SLEEP     ", 1},
    {Mid14, 0, 0, 0x0064, 0, "CLRWDT    ", 1},
    {Mid14, 0, 0, 0x017F, 0, "CLRW      ", 1},
    {Mid14, 0, 0, 0xC900, 0, "COMF      0x0,0x0", 1},  // bits 14-15 ignored
    {Mid14, 0, 0, 0x3FFF, 0, "ADDLW     0xff", 1},     // bit 8 free
    {Mid14, 0, 0, 0x01A0, 0, "CLRF      0x20", 1},     // bit 7 is opcode, not d
    {Mid14, 0, 0, 0x00A0, 0, "MOVWF     0x20", 1},
    {Mid14, 0, 0, 0x3485, 0, "RETLW     0x85", 1},
    // Base12
    {Base12, 0, 0, 0x1FF, 0, "ADDWF     0x1f,0x1", 1},
    {Base12, 0, 0, 0xBFF, 0, "GOTO      0x1ff", 1},
    {Base12, 0, 0, 0x9FF, 0, "CALL      0xff", 1},
    {Base12, 0, 0, 0x000, 0, "NOP       ", 1},
    {Base12, 0, 0, 0x002, 0, "OPTION    ", 1},
    {Base12, 0, 0, 0x001, 0, "TRIS      0x1", 1},
    {Base12, 0, 0, 0x00F, 0, "TRIS      0xf", 1},
    {Base12, 0, 0, 0x5A4, 0, "BSF       0x4,0x5", 1},
    {Base12, 0, 0, 0xF025, 0, "MOVWF     0x5", 1},  // bits 12-15 ignored
    {Base12, 0, 0, 0x060, 0, "CLRF      0x0", 1},
    {Base12, 0, 0, 0x040, 0, "CLRW      ", 1},
    // High16: operand order is not bit order for MOVPF, TLRD and TABLRD
    {High16, 0, 0, 0x4A34, 0, "MOVPF     0xa,0x34", 1},
    {High16, 0, 0, 0x6A34, 0, "MOVFP     0x34,0xa", 1},
    {High16, 0, 0, 0xAB12, 0, "TABLRD    0x1,0x1,0x12", 1},
    {High16, 0, 0, 0xAD12, 0, "TABLWT    0x0,0x1,0x12", 1},
    {High16, 0, 0, 0xA3FF, 0, "TLRD      0x1,0xff", 1},  // bit 8 free
    {High16, 0, 0, 0xA512, 0, "TLWT      0x0,0x12", 1},
    {High16, 0, 0, 0x0002, 0, "RETURN    ", 1},
    {High16, 0, 0, 0x0008, 0, "LOG       ", 1},
    {High16, 0, 0, 0xBB2F, 0, "MOVLR     0x2", 1},
    {High16, 0, 0, 0xB82F, 0, "MOVLB     0xf", 1},
    {High16, 0, 0, 0xF234, 0, "CALL      0x1234", 1},
    {High16, 0, 0, 0x2905, 0, "CLRF      0x5,0x1", 1},
    {High16, 0, 0, 0x8C04, 0, "BCF       0x4,0x4", 1},
    // Enh16 two-word instructions: "???" when the next word is no WORD2
    {Enh16, 0, 0x100, 0xEC05, 0xF001, "CALL      0x20a,0x0", 2},
    {Enh16, 0, 0x100, 0xEC05, 0x0000, "CALL      ???,0x0", 1},
    {Enh16, 0, 0x100, 0xED05, 0xF001, "CALL      0x20a,0x1", 2},
    {Enh16, 0, 0, 0xECFF, 0xFFFF, "CALL      0x1ffffe,0x0", 2},
    {Enh16, 0, 0, 0xEF10, 0xF002, "GOTO      0x420", 2},
    {Enh16, 0, 0, 0xEF10, 0x1234, "GOTO      ???", 1},
    {Enh16, 0, 0, 0xEE12, 0xF034, "LFSR      0x1,0x234", 2},
    {Enh16, 0, 0, 0xEE12, 0x0000, "LFSR      0x1,???", 1},
    {Enh16, 0, 0, 0xEE2F, 0xF0FF, "LFSR      0x2,0xfff", 2},
    {Enh16, 0, 0, 0xC123, 0xF456, "MOVFF     0x123,0x456", 2},
    {Enh16, 0, 0, 0xC123, 0x0000, "MOVFF     0x123,???", 1},
    {Enh16, 1, 0, 0xEB05, 0xF123, "MOVSF     [0x5],0x123", 2},
    {Enh16, 1, 0, 0xEB05, 0xE123, "MOVSF     [0x5],???", 1},
    {Enh16, 1, 0, 0xEB85, 0xF00A, "MOVSS     [0x5],[0xa]", 2},
    {Enh16, 1, 0, 0xEB85, 0xFF8A, "MOVSS     [0x5],[0xa]", 2},
    {Enh16, 1, 0, 0xEB85, 0x1234, "MOVSS     [0x5],???", 1},
    {Enh16, 0, 0, 0xF123, 0x0000, "WORD2     0x123", 1},
    // Enh16 branch targets are byte addresses and wrap at 32 bits
    {Enh16, 0, 0x10, 0xE2FF, 0, "BC        0x10", 1},
    {Enh16, 0, 0x10, 0xE27F, 0, "BC        0x110", 1},
    {Enh16, 0, 0x10, 0xE080, 0, "BZ        0xffffff12", 1},
    {Enh16, 0, 0, 0xD7FF, 0, "BRA       0x0", 1},
    {Enh16, 0, 0, 0xD7FE, 0, "BRA       0xfffffffe", 1},
    {Enh16, 0, 0xFFFFFFF0, 0xD3FF, 0, "BRA       0x7f0", 1},
    {Enh16, 0, 0x10, 0xDC00, 0, "RCALL     0xfffff812", 1},
    // Enh16 file forms: indexed in extended mode for an access-bank f up to 0x5F
    {Enh16, 1, 0, 0x2405, 0, "ADDWF     [0x5],0x0", 1},
    {Enh16, 0, 0, 0x2405, 0, "ADDWF     0x5,0x0,0x0", 1},
    {Enh16, 1, 0, 0x245F, 0, "ADDWF     [0x5f],0x0", 1},
    {Enh16, 1, 0, 0x2460, 0, "ADDWF     0x60,0x0,0x0", 1},
    {Enh16, 1, 0, 0x2465, 0, "ADDWF     0x65,0x0,0x0", 1},
    {Enh16, 1, 0, 0x2505, 0, "ADDWF     0x5,0x0,0x1", 1},
    {Enh16, 1, 0, 0x9605, 0, "BCF       [0x5],0x3", 1},
    {Enh16, 0, 0, 0x9705, 0, "BCF       0x5,0x3,0x1", 1},
    {Enh16, 1, 0, 0x6A05, 0, "CLRF      [0x5]", 1},
    {Enh16, 0, 0, 0x6A05, 0, "CLRF      0x5,0x0", 1},
    {Enh16, 1, 0, 0x6B05, 0, "CLRF      0x5,0x1", 1},
    // Enh16 other forms
    {Enh16, 1, 0, 0xE87F, 0, "ADDFSR    0x1,0x3f", 1},
    {Enh16, 1, 0, 0xE8C5, 0, "ADDULNK   0x5", 1},
    {Enh16, 1, 0, 0xE9FF, 0, "SUBULNK   0x3f", 1},
    {Enh16, 1, 0, 0xEA12, 0, "PUSHL     0x12", 1},
    {Enh16, 1, 0, 0x0014, 0, "CALLW     ", 1},
    {Enh16, 0, 0, 0x01FF, 0, "MOVLB     0xff", 1},
    {Enh16, 0, 0, 0x0013, 0, "RETURN    0x1", 1},
    {Enh16, 0, 0, 0x0010, 0, "RETFIE    0x0", 1},
    {Enh16, 0, 0, 0x000A, 0, "TBLRDPOSTDEC", 1},
    {Enh16, 0, 0, 0x0000, 0, "NOP       ", 1},
    {Enh16, 0, 0, 0x00FF, 0, "RESET     ", 1},
};

TEST(MginstDisasm, GoldenTexts) {
  for (const Case& c : kCases) {
    uint8_t count = 0;
    // Copied into a std::string at once, since disasm returns a buffer that its next call for the
    // same family overwrites.
    const std::string text = disasm(c.address, c.word, c.next, &count, c.family, c.extended);
    // The hex formatting applies only to this failure message's stream.
    EXPECT_EQ(text, c.text) << "family " << c.family << " word 0x" << std::hex << c.word;
    EXPECT_EQ(count, c.count) << c.text;
  }
}

// The COD converter passes a section's next word cut from a wider value.
TEST(MginstDisasm, WordsAreCutTo16Bits) {
  uint8_t count = 0;
  // Both words carry bits above 16, yet the text equals the 0xEC05 and 0xF001 case, so only the
  // low 16 bits of each word count.
  EXPECT_STREQ(disasm(0, 0x1EC05, 0x3F001, &count, Enh16, 0), "CALL      0x20a,0x0");
  EXPECT_EQ(count, 2);
}

TEST(MginstDisasm, EachFamilyKeepsItsOwnBuffer) {
  uint8_t count = 0;
  const char* first = disasm(0, 0x0000, 0, &count, Mid14, 0);
  const char* second = disasm(0, 0x0063, 0, &count, Mid14, 0);
  // Two calls for Mid14 return one pointer and the first text now reads SLEEP, so a caller must
  // copy the text before disassembling again in that family.
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "SLEEP     ");

  // SLEEP in every family, each text in its own buffer.
  const InstSet families[4] = {Mid14, High16, Base12, Enh16};
  // SLEEP's word differs by family; Base12's is written with three digits since its words use 12
  // bits.
  const uint16_t sleepWords[4] = {0x0063, 0x0003, 0x003, 0x0003};
  const char* texts[4];
  // All four texts are taken before any is checked, so a buffer shared by two families would show
  // the later text in both.
  for (int i = 0; i < 4; ++i) texts[i] = disasm(0, sleepWords[i], 0, &count, families[i], 0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(texts[i], "SLEEP     ");
    // Each pair of pointers is compared once, with j starting at i + 1.
    for (int j = i + 1; j < 4; ++j) EXPECT_NE(texts[i], texts[j]);
  }
}

}  // namespace
