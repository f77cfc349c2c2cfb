// The instruction and pseudo-instruction tables of every core, the core
// selection that installs them, their look-ups and the dispatch to the encoders.
#include "assembler/CoreTables.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "assembler/CoreOps.h"
#include "assembler/Diagnostics.h"
#include "assembler/DirectiveTable.h"
#include "assembler/Emit.h"
#include "assembler/Expr.h"
#include "assembler/NewTypes.h"
#include "assembler/TableSearch.h"
#include "assembler/ToolBox.h"
#include "platform/Assert.h"

namespace brevik {
namespace {

// These are short names for the operand rules kept in each row's OperandKind field.
// InstructionOperandRule hands that field back, so a caller can check a statement's operands
// against kReq, kNone or kOpt.
constexpr uint8_t kReq = OperandsRequired;
constexpr uint8_t kNone = NoOperands;
constexpr uint8_t kOpt = OperandsOptional;

// Each table is sorted in ascending byte order of its names.
constexpr std::array<OpcodeEntry, 33> k12Bit = {{
    {"ADDWF", 0x01C0, EncodeRegisterDest, kReq, false},
    {"ANDLW", 0x0E00, EncodeLiteral, kReq, false},
    {"ANDWF", 0x0140, EncodeRegisterDest, kReq, false},
    {"BCF", 0x0400, EncodeRegisterBit, kReq, false},
    {"BSF", 0x0500, EncodeRegisterBit, kReq, false},
    {"BTFSC", 0x0600, EncodeRegisterBit, kReq, false},
    {"BTFSS", 0x0700, EncodeRegisterBit, kReq, false},
    {"CALL", 0x0900, EncodeCall12, kReq, false},
    {"CLRF", 0x0060, EncodeRegister, kReq, false},
    {"CLRW", 0x0040, EncodeNone, kNone, false},
    {"CLRWDT", 0x0004, EncodeNone, kNone, false},
    {"COMF", 0x0240, EncodeRegisterDest, kReq, false},
    {"DECF", 0x00C0, EncodeRegisterDest, kReq, false},
    {"DECFSZ", 0x02C0, EncodeRegisterDest, kReq, false},
    {"GOTO", 0x0A00, EncodeGoto12, kReq, false},
    {"INCF", 0x0280, EncodeRegisterDest, kReq, false},
    {"INCFSZ", 0x03C0, EncodeRegisterDest, kReq, false},
    {"IORLW", 0x0D00, EncodeLiteral, kReq, false},
    {"IORWF", 0x0100, EncodeRegisterDest, kReq, false},
    {"MOVF", 0x0200, EncodeRegisterDest, kReq, false},
    {"MOVLW", 0x0C00, EncodeLiteral, kReq, false},
    {"MOVWF", 0x0020, EncodeRegister, kReq, false},
    {"NOP", 0x0000, EncodeNone, kNone, false},
    {"OPTION", 0x0002, EncodeNone, kNone, false},
    {"RETLW", 0x0800, EncodeLiteral, kReq, false},
    {"RLF", 0x0340, EncodeRegisterDest, kReq, false},
    {"RRF", 0x0300, EncodeRegisterDest, kReq, false},
    {"SLEEP", 0x0003, EncodeNone, kNone, false},
    {"SUBWF", 0x0080, EncodeRegisterDest, kReq, false},
    {"SWAPF", 0x0380, EncodeRegisterDest, kReq, false},
    {"TRIS", 0x0000, EncodeTris12, kReq, false},
    {"XORLW", 0x0F00, EncodeLiteral, kReq, false},
    {"XORWF", 0x0180, EncodeRegisterDest, kReq, false},
}};

// The 14-bit rows send operand-less instructions to EncodeNone14, which warns only for OPTION
// (0x0062). CALL and GOTO both go to EncodeJump14, which tells them apart by the CALL opcode
// 0x2000.
constexpr std::array<OpcodeEntry, 37> k14Bit = {{
    {"ADDLW", 0x3E00, EncodeLiteral, kReq, false},
    {"ADDWF", 0x0700, EncodeRegisterDest, kReq, false},
    {"ANDLW", 0x3900, EncodeLiteral, kReq, false},
    {"ANDWF", 0x0500, EncodeRegisterDest, kReq, false},
    {"BCF", 0x1000, EncodeRegisterBit, kReq, false},
    {"BSF", 0x1400, EncodeRegisterBit, kReq, false},
    {"BTFSC", 0x1800, EncodeRegisterBit, kReq, false},
    {"BTFSS", 0x1C00, EncodeRegisterBit, kReq, false},
    {"CALL", 0x2000, EncodeJump14, kReq, false},
    {"CLRF", 0x0180, EncodeRegister, kReq, false},
    {"CLRW", 0x0103, EncodeNone14, kNone, false},
    {"CLRWDT", 0x0064, EncodeNone14, kNone, false},
    {"COMF", 0x0900, EncodeRegisterDest, kReq, false},
    {"DECF", 0x0300, EncodeRegisterDest, kReq, false},
    {"DECFSZ", 0x0B00, EncodeRegisterDest, kReq, false},
    {"GOTO", 0x2800, EncodeJump14, kReq, false},
    {"INCF", 0x0A00, EncodeRegisterDest, kReq, false},
    {"INCFSZ", 0x0F00, EncodeRegisterDest, kReq, false},
    {"IORLW", 0x3800, EncodeLiteral, kReq, false},
    {"IORWF", 0x0400, EncodeRegisterDest, kReq, false},
    {"MOVF", 0x0800, EncodeRegisterDest, kReq, false},
    {"MOVLW", 0x3000, EncodeLiteral, kReq, false},
    {"MOVWF", 0x0080, EncodeRegister, kReq, false},
    {"NOP", 0x0000, EncodeNone14, kNone, false},
    {"OPTION", 0x0062, EncodeNone14, kNone, false},
    {"RETFIE", 0x0009, EncodeNone14, kNone, false},
    {"RETLW", 0x3400, EncodeLiteral, kReq, false},
    {"RETURN", 0x0008, EncodeNone14, kNone, false},
    {"RLF", 0x0D00, EncodeRegisterDest, kReq, false},
    {"RRF", 0x0C00, EncodeRegisterDest, kReq, false},
    {"SLEEP", 0x0063, EncodeNone14, kNone, false},
    {"SUBLW", 0x3C00, EncodeLiteral, kReq, false},
    {"SUBWF", 0x0200, EncodeRegisterDest, kReq, false},
    {"SWAPF", 0x0E00, EncodeRegisterDest, kReq, false},
    {"TRIS", 0x0060, EncodeTris14, kReq, false},
    {"XORLW", 0x3A00, EncodeLiteral, kReq, false},
    {"XORWF", 0x0600, EncodeRegisterDest, kReq, false},
}};

// These are the rows of the second older 16-bit core (kCoreHigh16B). The first core's table is
// derived from this one below, so a row added here reaches both cores unless OnlyInCore4 names it.
constexpr std::array<OpcodeEntry, 59> kOlder16Core4 = {{
    {"ADDLW", 0xB100, EncodeLiteral, kReq, false},
    {"ADDWF", 0x0E00, EncodeRegisterDest, kReq, false},
    {"ADDWFC", 0x1000, EncodeRegisterDest, kReq, false},
    {"ANDLW", 0xB500, EncodeLiteral, kReq, false},
    {"ANDWF", 0x0A00, EncodeRegisterDest, kReq, false},
    {"BCF", 0x8800, EncodeRegisterBit, kReq, false},
    {"BSF", 0x8000, EncodeRegisterBit, kReq, false},
    {"BTFSC", 0x9800, EncodeRegisterBit, kReq, false},
    {"BTFSS", 0x9000, EncodeRegisterBit, kReq, false},
    {"BTG", 0x3800, EncodeRegisterBit, kReq, false},
    {"CALL", 0xE000, EncodeJump16, kReq, false},
    {"CLRF", 0x2800, EncodeRegisterDest, kReq, false},
    {"CLRWDT", 0x0004, EncodeNone, kNone, false},
    {"COMF", 0x1200, EncodeRegisterDest, kReq, false},
    {"CPFSEQ", 0x3100, EncodeRegister, kReq, false},
    {"CPFSGT", 0x3200, EncodeRegister, kReq, false},
    {"CPFSLT", 0x3000, EncodeRegister, kReq, false},
    {"DAW", 0x2E00, EncodeRegisterDest, kReq, false},
    {"DCFSNZ", 0x2600, EncodeRegisterDest, kReq, false},
    {"DECF", 0x0600, EncodeRegisterDest, kReq, false},
    {"DECFSZ", 0x1600, EncodeRegisterDest, kReq, false},
    {"GOTO", 0xC000, EncodeJump16, kReq, false},
    {"HALT", 0x0001, EncodeNone, kNone, false},
    {"INCF", 0x1400, EncodeRegisterDest, kReq, false},
    {"INCFSZ", 0x1E00, EncodeRegisterDest, kReq, false},
    {"INFSNZ", 0x2400, EncodeRegisterDest, kReq, false},
    {"IORLW", 0xB300, EncodeLiteral, kReq, false},
    {"IORWF", 0x0800, EncodeRegisterDest, kReq, false},
    {"LCALL", 0xB700, EncodeLcall16, kReq, false},
    {"MOVFP", 0x6000, EncodeMovfp, kReq, false},
    {"MOVLB", 0xB800, EncodeMovlb16, kReq, false},
    {"MOVLR", 0xBA00, EncodeMovlr, kReq, false},
    {"MOVLW", 0xB000, EncodeLiteral, kReq, false},
    {"MOVPF", 0x4000, EncodeMovpf, kReq, false},
    {"MOVWF", 0x0100, EncodeMovwf16, kReq, false},
    {"MULLW", 0xBC00, EncodeLiteral, kReq, false},
    {"MULWF", 0x3400, EncodeRegister, kReq, false},
    {"NEGW", 0x2C00, EncodeRegisterDest, kReq, false},
    {"NOP", 0x0000, EncodeNone, kNone, false},
    {"RETFIE", 0x0005, EncodeNone, kNone, false},
    {"RETLW", 0xB600, EncodeLiteral, kReq, false},
    {"RETURN", 0x0002, EncodeNone, kNone, false},
    {"RLCF", 0x1A00, EncodeRegisterDest, kReq, false},
    {"RLNCF", 0x2200, EncodeRegisterDest, kReq, false},
    {"RRCF", 0x1800, EncodeRegisterDest, kReq, false},
    {"RRNCF", 0x2000, EncodeRegisterDest, kReq, false},
    {"SETF", 0x2A00, EncodeRegisterDest, kReq, false},
    {"SLEEP", 0x0003, EncodeNone, kNone, false},
    {"SUBLW", 0xB200, EncodeLiteral, kReq, false},
    {"SUBWF", 0x0400, EncodeRegisterDest, kReq, false},
    {"SUBWFB", 0x0200, EncodeRegisterDest, kReq, false},
    {"SWAPF", 0x1C00, EncodeRegisterDest, kReq, false},
    {"TABLRD", 0xA800, EncodeTableReadWrite, kReq, false},
    {"TABLWT", 0xAC00, EncodeTableReadWrite, kReq, false},
    {"TLRD", 0xA000, EncodeTableLatch, kReq, false},
    {"TLWT", 0xA400, EncodeTableLatch, kReq, false},
    {"TSTFSZ", 0x3300, EncodeRegister, kReq, false},
    {"XORLW", 0xB400, EncodeLiteral, kReq, false},
    {"XORWF", 0x0C00, EncodeRegisterDest, kReq, false},
}};

// The first older 16-bit core lacks the multiplier and the second bank register.
constexpr bool OnlyInCore4(const char* mnemonic) {
  // It compares the text through string_view rather than the pointers, and it stays usable in the
  // constant-evaluated lambda below.
  return std::string_view(mnemonic) == "MULLW" || std::string_view(mnemonic) == "MULWF" ||
         std::string_view(mnemonic) == "MOVLR";
}

// The table is built at compile time by copying every row of kOlder16Core4 except the three names
// OnlyInCore4 accepts. Dropping rows keeps the ascending name order, and 59 - 3 = 56 fills the
// array exactly.
constexpr std::array<OpcodeEntry, 56> kOlder16Core3 = [] {
  std::array<OpcodeEntry, 56> rows{};
  size_t n = 0;
  for (const OpcodeEntry& row : kOlder16Core4)
    if (!OnlyInCore4(row.Mnemonic)) rows[n++] = row;
  return rows;
}();
// If fewer than 56 rows were copied, the last row would keep its value-initialized null Mnemonic,
// and this assert would reject it.
static_assert(kOlder16Core3.back().Mnemonic != nullptr, "the first older core has 56 rows");

// The last column marks the extended-set rows, and BuildIndex copies it into each keyword's
// ExtendedOnly. LFSR, SCNEND_LFSR and SCNSTART_LFSR share 0xEE00; their encoders differ in how the
// address operand is evaluated and which relocation types it gets. BC, BZ and the other branches
// are real instructions here, not the pseudo-instructions of the same names on the smaller cores.
constexpr std::array<OpcodeEntry, 85> kEnhanced = {{
    {"ADDFSR", 0xE800, EncodeFsrArith, kReq, true},
    {"ADDLW", 0x0F00, EncodeLiteral, kReq, false},
    {"ADDULNK", 0xE8C0, EncodeLinkArith, kReq, true},
    {"ADDWF", 0x2400, EncodeRegDestAccess, kReq, false},
    {"ADDWFC", 0x2000, EncodeRegDestAccess, kReq, false},
    {"ANDLW", 0x0B00, EncodeLiteral, kReq, false},
    {"ANDWF", 0x1400, EncodeRegDestAccess, kReq, false},
    {"BC", 0xE200, EncodeCondBranch, kReq, false},
    {"BCF", 0x9000, EncodeRegBitAccess, kReq, false},
    {"BN", 0xE600, EncodeCondBranch, kReq, false},
    {"BNC", 0xE300, EncodeCondBranch, kReq, false},
    {"BNN", 0xE700, EncodeCondBranch, kReq, false},
    {"BNOV", 0xE500, EncodeCondBranch, kReq, false},
    {"BNZ", 0xE100, EncodeCondBranch, kReq, false},
    {"BOV", 0xE400, EncodeCondBranch, kReq, false},
    {"BRA", 0xD000, EncodeRelBranch, kReq, false},
    {"BSF", 0x8000, EncodeRegBitAccess, kReq, false},
    {"BTFSC", 0xB000, EncodeRegBitAccess, kReq, false},
    {"BTFSS", 0xA000, EncodeRegBitAccess, kReq, false},
    {"BTG", 0x7000, EncodeRegBitAccess, kReq, false},
    {"BZ", 0xE000, EncodeCondBranch, kReq, false},
    {"CALL", 0xEC00, EncodeCallEnh, kReq, false},
    {"CALLW", 0x0014, EncodeNone, kNone, true},
    {"CLRF", 0x6A00, EncodeRegAccess, kReq, false},
    {"CLRWDT", 0x0004, EncodeNone, kNone, false},
    {"COMF", 0x1C00, EncodeRegDestAccess, kReq, false},
    {"CPFSEQ", 0x6200, EncodeRegAccess, kReq, false},
    {"CPFSGT", 0x6400, EncodeRegAccess, kReq, false},
    {"CPFSLT", 0x6000, EncodeRegAccess, kReq, false},
    {"DAW", 0x0007, EncodeNone, kNone, false},
    {"DCFSNZ", 0x4C00, EncodeRegDestAccess, kReq, false},
    {"DECF", 0x0400, EncodeRegDestAccess, kReq, false},
    {"DECFSZ", 0x2C00, EncodeRegDestAccess, kReq, false},
    {"EMULDIS", 0x0016, EncodeNone, kNone, true},
    {"EMULEN", 0x0015, EncodeNone, kNone, true},
    {"GOTO", 0xEF00, EncodeGotoEnh, kReq, false},
    {"HALT", 0x0001, EncodeNone, kNone, false},
    {"INCF", 0x2800, EncodeRegDestAccess, kReq, false},
    {"INCFSZ", 0x3C00, EncodeRegDestAccess, kReq, false},
    {"INFSNZ", 0x4800, EncodeRegDestAccess, kReq, false},
    {"IORLW", 0x0900, EncodeLiteral, kReq, false},
    {"IORWF", 0x1000, EncodeRegDestAccess, kReq, false},
    {"LFSR", 0xEE00, EncodeLfsr, kReq, false},
    {"MOVF", 0x5000, EncodeRegDestAccess, kReq, false},
    {"MOVFF", 0xC000, EncodeMovff, kReq, false},
    {"MOVFX", 0xF000, EncodeMovfx, kReq, true},
    {"MOVLB", 0x0100, EncodeMovlbEnh, kReq, false},
    {"MOVLW", 0x0E00, EncodeLiteral, kReq, false},
    {"MOVSF", 0xEB00, EncodeMovsf, kReq, true},
    {"MOVSS", 0xEB80, EncodeMovss, kReq, true},
    {"MOVWF", 0x6E00, EncodeRegAccess, kReq, false},
    {"MULLW", 0x0D00, EncodeLiteral, kReq, false},
    {"MULWF", 0x0200, EncodeRegAccess, kReq, false},
    {"NEGF", 0x6C00, EncodeRegAccess, kReq, false},
    {"NOP", 0x0000, EncodeNone, kNone, false},
    {"POP", 0x0006, EncodeNone, kNone, false},
    {"PUSH", 0x0005, EncodeNone, kNone, false},
    {"PUSHL", 0xEA00, EncodeLiteral, kReq, true},
    {"RCALL", 0xD800, EncodeRelBranch, kReq, false},
    {"RESET", 0x00FF, EncodeNone, kNone, false},
    {"RETFIE", 0x0010, EncodeFastReturn, kOpt, false},
    {"RETLW", 0x0C00, EncodeLiteral, kReq, false},
    {"RETURN", 0x0012, EncodeFastReturn, kOpt, false},
    {"RLCF", 0x3400, EncodeRegDestAccess, kReq, false},
    {"RLNCF", 0x4400, EncodeRegDestAccess, kReq, false},
    {"RRCF", 0x3000, EncodeRegDestAccess, kReq, false},
    {"RRNCF", 0x4000, EncodeRegDestAccess, kReq, false},
    {"SCNEND_LFSR", 0xEE00, EncodeScnendLfsr, kReq, false},
    {"SCNSTART_LFSR", 0xEE00, EncodeScnstartLfsr, kReq, false},
    {"SETF", 0x6800, EncodeRegAccess, kReq, false},
    {"SLEEP", 0x0003, EncodeNone, kNone, false},
    {"SUBFSR", 0xE900, EncodeFsrArith, kReq, true},
    {"SUBFWB", 0x5400, EncodeRegDestAccess, kReq, false},
    {"SUBLW", 0x0800, EncodeLiteral, kReq, false},
    {"SUBULNK", 0xE9C0, EncodeLinkArith, kReq, true},
    {"SUBWF", 0x5C00, EncodeRegDestAccess, kReq, false},
    {"SUBWFB", 0x5800, EncodeRegDestAccess, kReq, false},
    {"SWAPF", 0x3800, EncodeRegDestAccess, kReq, false},
    {"TBLRD", 0x0008, EncodeTablePointer, kReq, false},
    {"TBLWT", 0x000C, EncodeTablePointer, kReq, false},
    {"TRAP", 0x00E0, EncodeNone, kNone, false},
    {"TRET", 0x00E1, EncodeNone, kNone, false},
    {"TSTFSZ", 0x6600, EncodeRegAccess, kReq, false},
    {"XORLW", 0x0A00, EncodeLiteral, kReq, false},
    {"XORWF", 0x1800, EncodeRegDestAccess, kReq, false},
}};

// One row per pseudo-instruction with its 12-bit and 14-bit columns and the cores
// that have it.
constexpr uint8_t k12 = 1, k14 = 2;

// Each row feeds both pseudo tables through PseudoTableFor, which picks one column of each pair.
struct PseudoPair {
  const char* Name;
  // This is a bit set of k12 and k14. A core keeps the row only when its bit is set.
  uint8_t Cores;
  // This is a word emitted before the instruction, or -1 for none. ADDCF on the 14-bit core emits
  // 0x1803 and then INCF 0x0A00 with the given operands.
  int32_t Prefix12, Prefix14;
  // This is the base handed to the encoder. CallEncoder masks it to 16 bits, so a -1 arrives as
  // 0xFFFF.
  int32_t Opcode12, Opcode14;
  Encoder Encode12, Encode14;
  // It is copied into PseudoOpEntry and returned by PseudoNeedsOperand.
  bool NeedsOperand;
};

// The 31 rows are in ascending name order like the instruction tables. RETURN exists only for the
// 12-bit core, where EncodeReturn12 warns and emits 0x0800, the 12-bit RETLW opcode with a zero
// literal. SETLAT exists only for the 14-bit core.
constexpr std::array<PseudoPair, 31> kPseudoPairs = {{
    {"ADDCF", k12 | k14, 0x0603, 0x1803, 0x0280, 0x0A00, EncodeRegisterDest, EncodeRegisterDest, true},
    {"ADDDCF", k12 | k14, 0x0623, 0x1883, 0x0280, 0x0A00, EncodeRegisterDest, EncodeRegisterDest, true},
    {"B", k12 | k14, -1, -1, 0x0A00, 0x2800, EncodeGoto12, EncodeJump14, true},
    {"BC", k12 | k14, 0x0603, 0x1803, 0x0A00, 0x2800, EncodeGoto12, EncodeJump14, true},
    {"BDC", k12 | k14, 0x0623, 0x1883, 0x0A00, 0x2800, EncodeGoto12, EncodeJump14, true},
    {"BNC", k12 | k14, 0x0703, 0x1C03, 0x0A00, 0x2800, EncodeGoto12, EncodeJump14, true},
    {"BNDC", k12 | k14, 0x0723, 0x1C83, 0x0A00, 0x2800, EncodeGoto12, EncodeJump14, true},
    {"BNZ", k12 | k14, 0x0743, 0x1D03, 0x0A00, 0x2800, EncodeGoto12, EncodeJump14, true},
    {"BZ", k12 | k14, 0x0643, 0x1903, 0x0A00, 0x2800, EncodeGoto12, EncodeJump14, true},
    {"CLRC", k12 | k14, -1, -1, 0x0403, 0x1003, EncodeNone, EncodeNone14, false},
    {"CLRDC", k12 | k14, -1, -1, 0x0423, 0x1083, EncodeNone, EncodeNone14, false},
    {"CLRZ", k12 | k14, -1, -1, 0x0443, 0x1103, EncodeNone, EncodeNone14, false},
    {"HALT", k12 | k14, -1, -1, 0x0001, 0x0061, EncodeNone, EncodeNone14, false},
    {"LCALL", k12 | k14, -1, -1, 0x0900, 0x2000, EncodeLongJump, EncodeLongJump, true},
    {"LGOTO", k12 | k14, -1, -1, 0x0A00, 0x2800, EncodeLongJump, EncodeLongJump, true},
    {"MOVFW", k12 | k14, -1, -1, 0x0200, 0x0800, EncodeRegister, EncodeRegister, true},
    {"NEGF", k12 | k14, -1, -1, -1, -1, EncodeNegf, EncodeNegf, true},
    {"RETURN", k12, -1, -1, 0x0800, -1, EncodeReturn12, EncodeNone14, false},
    {"SETC", k12 | k14, -1, -1, 0x0503, 0x1403, EncodeNone, EncodeNone14, false},
    {"SETDC", k12 | k14, -1, -1, 0x0523, 0x1483, EncodeNone, EncodeNone14, false},
    {"SETLAT", k14, -1, -1, -1, -1, EncodeNone, EncodeSetlat14, true},
    {"SETZ", k12 | k14, -1, -1, 0x0543, 0x1503, EncodeNone, EncodeNone14, false},
    {"SKPC", k12 | k14, -1, -1, 0x0703, 0x1C03, EncodeNone, EncodeNone14, false},
    {"SKPDC", k12 | k14, -1, -1, 0x0723, 0x1C83, EncodeNone, EncodeNone14, false},
    {"SKPNC", k12 | k14, -1, -1, 0x0603, 0x1803, EncodeNone, EncodeNone14, false},
    {"SKPNDC", k12 | k14, -1, -1, 0x0623, 0x1883, EncodeNone, EncodeNone14, false},
    {"SKPNZ", k12 | k14, -1, -1, 0x0643, 0x1903, EncodeNone, EncodeNone14, false},
    {"SKPZ", k12 | k14, -1, -1, 0x0743, 0x1D03, EncodeNone, EncodeNone14, false},
    {"SUBCF", k12 | k14, 0x0603, 0x1803, 0x00C0, 0x0300, EncodeRegisterDest, EncodeRegisterDest, true},
    {"SUBDCF", k12 | k14, 0x0623, 0x1883, 0x00C0, 0x0300, EncodeRegisterDest, EncodeRegisterDest, true},
    {"TSTF", k12 | k14, -1, -1, 0x0200, 0x0800, EncodeTstf, EncodeTstf, true},
}};

// It builds one core's pseudo table at compile time. It keeps the rows whose Cores bit matches and
// takes that core's prefix, opcode and encoder column, so the kept rows stay in kPseudoPairs
// order.
template <size_t N>
constexpr std::array<PseudoOpEntry, N> PseudoTableFor(bool base12) {
  std::array<PseudoOpEntry, N> rows{};
  size_t n = 0;
  for (const PseudoPair& p : kPseudoPairs) {
    if (p.Cores & (base12 ? k12 : k14))
      rows[n++] = {p.Name, base12 ? p.Prefix12 : p.Prefix14, base12 ? p.Opcode12 : p.Opcode14,
                   base12 ? p.Encode12 : p.Encode14, p.NeedsOperand};
  }
  return rows;
}

// Each core drops one of the 31 rows, SETLAT for the 12-bit core and RETURN for the 14-bit core,
// which leaves 30.
constexpr auto kPseudo12 = PseudoTableFor<30>(true);
constexpr auto kPseudo14 = PseudoTableFor<30>(false);
// If a core kept fewer than 30 rows, the last Name would stay null, and this assert would reject
// it.
static_assert(kPseudo12.back().Name != nullptr && kPseudo14.back().Name != nullptr,
              "each core has exactly its count of pseudo-instructions");

// The tables of the selected core; empty until SelectCore.
std::span<const OpcodeEntry> InstructionTable;
// SelectCore replaces these spans and ResetCoreTables clears them. They are indexed by the 1-based
// numbers of the installed keyword index, so both must come from the same core. PseudoTable stays
// empty for the 16-bit cores.
std::span<const PseudoOpEntry> PseudoTable;

// The tables of a core type (empty when the core has none).
constexpr std::span<const OpcodeEntry> InstructionsOf(int coreType) {
  // kCoreHigh16A gets the filtered 56-row table and kCoreHigh16B the full 59. Every other value,
  // kCoreNone and the EEPROM cores among them, gets an empty span.
  switch (coreType) {
    case kCoreBase12: return k12Bit;
    case kCoreMid14: return k14Bit;
    case kCoreHigh16A: return kOlder16Core3;
    case kCoreHigh16B: return kOlder16Core4;
    case kCoreEnhanced: return kEnhanced;
    default: return {};
  }
}

// Only the 12-bit and 14-bit cores have pseudo-instructions. Every other core gets an empty span,
// so BuildIndex gives none of its names a Pseudo number.
constexpr std::span<const PseudoOpEntry> PseudosOf(int coreType) {
  switch (coreType) {
    case kCoreBase12: return kPseudo12;
    case kCoreMid14: return kPseudo14;
    default: return {};
  }
}

// The index of a core type over its instruction and pseudo-instruction tables
// and the directive table.
constexpr KeywordIndex BuildIndex(int core) {
  // BuildIndex stores row numbers as i + 1, so the first row of each table is 1, and the index - 1
  // look-ups below undo this.
  KeywordIndex index;
  std::span<const OpcodeEntry> instructions = InstructionsOf(core);
  for (size_t i = 0; i < instructions.size(); ++i) {
    KeywordRows& rows = index.Add(instructions[i].Mnemonic);
    rows.Instruction = int16_t(i + 1);
    // It copies the row's extended-set flag onto the keyword. Only some kEnhanced rows set it.
    rows.ExtendedOnly = instructions[i].ExtendedOnly;
  }
  std::span<const PseudoOpEntry> pseudos = PseudosOf(core);
  for (size_t i = 0; i < pseudos.size(); ++i) index.Add(pseudos[i].Name).Pseudo = int16_t(i + 1);
  // Directives are added to every core's index, so for kCoreNone, where both loops above add
  // nothing, the index holds directives alone.
  for (size_t i = 0; i < kDirectiveRows.size(); ++i)
    index.Add(kDirectiveRows[i].Name).Directive = int16_t(i + 1);
  return index;
}

// It checks the row counts against the fixed index capacity. kOlder16Core3 is a subset of
// kOlder16Core4, and only the 12-bit and 14-bit cores add pseudo rows, so these four sums bound
// every core with instructions.
static_assert(kEnhanced.size() + kDirectiveCount <= kKeywordCapacity &&
                  k14Bit.size() + kPseudo14.size() + kDirectiveCount <= kKeywordCapacity &&
                  k12Bit.size() + kPseudo12.size() + kDirectiveCount <= kKeywordCapacity &&
                  kOlder16Core4.size() + kDirectiveCount <= kKeywordCapacity,
              "every core's names fit its keyword index");

// Every index is built at compile time, so selecting a core only swaps the Installed pointer.
constexpr KeywordIndex kDirectivesIndex = BuildIndex(kCoreNone);
constexpr KeywordIndex k12BitIndex = BuildIndex(kCoreBase12);
constexpr KeywordIndex k14BitIndex = BuildIndex(kCoreMid14);
constexpr KeywordIndex kOlder16Core3Index = BuildIndex(kCoreHigh16A);
constexpr KeywordIndex kOlder16Core4Index = BuildIndex(kCoreHigh16B);
constexpr KeywordIndex kEnhancedIndex = BuildIndex(kCoreEnhanced);

// It returns the directives-only index for kCoreNone and for every core not listed, including the
// EEPROM cores that SelectCore accepts.
const KeywordIndex& IndexOfCore(int core) {
  switch (core) {
    case kCoreBase12: return k12BitIndex;
    case kCoreMid14: return k14BitIndex;
    case kCoreHigh16A: return kOlder16Core3Index;
    case kCoreHigh16B: return kOlder16Core4Index;
    case kCoreEnhanced: return kEnhancedIndex;
    default: return kDirectivesIndex;
  }
}

void CallEncoder(Encoder encode, int32_t opcode, const std::string& operands) {
  // Run.CoreType decides whether an instruction may be encoded, not the installed tables. Without
  // a processor, Error 131 is reported and no word is emitted.
  if (Run.CoreType == kCoreNone) {
    ReportError(131);
    return;
  }
  // The opcode is narrowed to 16 bits, so a table value of -1 reaches the encoder as 0xFFFF.
  encode(uint16_t(opcode & 0xFFFF), operands);
}

}  // namespace

// These are public views of the same constexpr tables and can be read for any core without
// selecting it.
std::span<const OpcodeEntry> InstructionTableOf(int coreType) { return InstructionsOf(coreType); }

std::span<const PseudoOpEntry> PseudoTableOf(int coreType) { return PseudosOf(coreType); }

// It returns to the start-up state: no instruction or pseudo rows, and the directives-only index
// that Installed starts with.
void ResetCoreTables() {
  InstructionTable = {};
  PseudoTable = {};
  keywords_detail::Installed = &kDirectivesIndex;
}

void SelectCore(int coreType) {
  // Only the low 7 bits name the core, so coreType | 0x80 selects the same core as coreType.
  int core = coreType & 0x7F;
  // A value outside kCoreBase12..kCoreEnhanced returns early. It leaves the previous tables,
  // keyword index, addressing mode and SfrAccessBase in place.
  if (core < kCoreBase12 || core > kCoreEnhanced) return;
  InstructionTable = InstructionTableOf(core);
  PseudoTable = PseudoTableOf(core);
  // The EEPROM cores pass the range check but get empty tables and the directives-only index. So
  // after selecting one, no instruction name is found.
  keywords_detail::Installed = &IndexOfCore(core);
  if (core == kCoreEeprom8 || core == kCoreEeprom16)
    Run.Processor.AddressingMode = 0;
  else if (core == kCoreEnhanced)
    Run.Processor.AddressingMode = 2;
  else
    Run.Processor.AddressingMode = 1;
  // This reads Run.AccessBankLimit, which must already hold the processor's value. A limit of 0x5F
  // gives 0xF00 + 0x5F + 1 = 0xF60. The other cores leave SfrAccessBase unchanged.
  if (core == kCoreEnhanced) Run.SfrAccessBase = 0xF00 + Run.AccessBankLimit + 1;
}

namespace keywords_detail {

// The index of the installed tables.
const KeywordIndex* Installed = &kDirectivesIndex;

}  // namespace keywords_detail

// It returns the Instruction number that the installed index holds for the name. That 1-based row
// number of InstructionTable is what InstructionOperandRule and DoInstruction take.
int FindInstruction(std::string_view mnemonic) { return FindKeyword(mnemonic).Instruction; }

// It returns the name's 1-based pseudo row, the number PseudoNeedsOperand and DoPseudoInstruction
// take.
int FindPseudoInstruction(std::string_view name) { return FindKeyword(name).Pseudo; }

int InstructionOperandRule(int index) {
  // The index must come from FindInstruction under the core that is still selected. After
  // SelectCore or ResetCoreTables, an old number may point to another row or past the end.
  KV_ASSERT(index >= 1 && size_t(index) <= InstructionTable.size());
  return InstructionTable[size_t(index - 1)].OperandKind;
}

bool PseudoNeedsOperand(int index) {
  // The same rule holds for pseudo numbers. For cores without pseudo-instructions the table is
  // empty, so any index fails here.
  KV_ASSERT(index >= 1 && size_t(index) <= PseudoTable.size());
  return PseudoTable[size_t(index - 1)].NeedsOperand;
}

void DoInstruction(int index, const std::string& operands) {
  KV_ASSERT(index >= 1 && size_t(index) <= InstructionTable.size());
  // The row is fetched before the flag is set, and the encoder receives the row's opcode and
  // encoder together.
  const OpcodeEntry& row = InstructionTable[size_t(index - 1)];
  // Pass one of an absolute assembly needs only each instruction's size, which
  // its operands never change: their values are computed in pass two alone.
  OperandValuesUnused = Run.InPassOne && !Options.ObjectMode;
  CallEncoder(row.Encode, row.Opcode, operands);
  // It is cleared right after the encoder, so evaluations made outside this call compute their
  // values again.
  OperandValuesUnused = false;
}

// Without a processor (pass 2 before PROCESSOR, the tables still installed) the
// prefix word is not emitted either, so the statement emits nothing in either pass.
void DoPseudoInstruction(int index, const std::string& operands) {
  KV_ASSERT(index >= 1 && size_t(index) <= PseudoTable.size());
  const PseudoOpEntry& row = PseudoTable[size_t(index - 1)];
  // The prefix goes first, so it lands before the instruction's word. SKPNZ has none, while BNZ on
  // the 12-bit core emits 0x0743 and then GOTO 0x0A00 + target.
  if (Run.CoreType != kCoreNone && row.Prefix != -1) EmitWord(row.Prefix);
  // When no processor is set, CallEncoder reports Error 131 itself, so the statement gets that
  // error once and no words.
  CallEncoder(row.Encode, row.Opcode, operands);
}

}  // namespace brevik
