// Encoders of the enhanced 16-bit core. Program memory is byte-addressed here:
// jump and branch targets are byte addresses that become word counts in the
// instruction. Register operands choose the access bank by the a bit, and with
// the extended instruction set a register may be an offset in square brackets.
#include <string>
#include <string_view>

#include "assembler/CoreOps.h"
#include "assembler/CoreOpsInternal.h"
#include "assembler/Diagnostics.h"
#include "assembler/Emit.h"
#include "assembler/Expr.h"
#include "assembler/Mapper.h"
#include "assembler/NewTypes.h"
#include "assembler/ToolBox.h"
#include "objfile/RelocType.h"

namespace brevik {
namespace {

// Splits "a, b, c" into its first two operands and the rest.
void SplitThree(std::string_view operands, std::string_view& first, std::string_view& second,
                std::string_view& third) {
  std::string_view rest;
  SplitFirstView(operands, first, rest);
  SplitFirstView(rest, second, third);
}

// True when the text is written as an index "[k]"; a missing bracket is
// reported (Errors 166, 167) and the brackets that are there are removed.
bool StripIndexBrackets(std::string_view& text) {
  text = TrimmedView(text);
  bool opens = !text.empty() && text.front() == '[';
  bool closes = !text.empty() && text.back() == ']';
  if (!opens && !closes) return false;
  if (!opens) ReportError(166);
  if (!closes) ReportError(167);
  if (opens) text.remove_prefix(1);
  if (closes && !text.empty()) text.remove_suffix(1);
  return true;
}

struct RegisterOperand {
  int32_t F = 0;  // low 8 bits of the register or offset
  int32_t A = 0;  // access bit
};

// The register step shared by the three register forms.
RegisterOperand RegisterStepEnh(std::string_view registerText, std::string_view accessText) {
  RegisterOperand r;
  bool hasAccess = !TrimmedView(accessText).empty();
  bool indexed = Options.ExtendedMode == 1 && StripIndexBrackets(registerText);
  if (indexed && hasAccess) ReportError(169);
  int32_t f = 0;
  bool relocated = false;
  if (Options.ObjectMode) {
    Pass.PendingRelocType = RELOCT_F;
    f = Evaluate(registerText, true);
    relocated = Pass.RelocationRecorded;
    if (indexed && relocated) ReportError(170);
    if (!hasAccess && relocated) {
      // A second relocation on the same word lets the linker set the access bit.
      Pass.PendingRelocType = RELOCT_ACCESS;
      Evaluate(registerText, true);
      return r;
    }
  } else {
    f = Evaluate(registerText, false);
  }
  if (indexed) {
    CheckRange(f, 0, 95);
    r.A = 0;
  } else {
    r.A = ParseAccessBit(accessText, f, relocated) & 1;
  }
  r.F = f & 0xFF;
  return r;
}

// A branch over a signed word offset from the next instruction.
void EncodeBranch(uint16_t opcode, std::string_view operands, int relocType, int32_t low,
                  int32_t high) {
  Pass.PendingRelocType = relocType;
  int32_t t = Evaluate(operands, Options.ObjectMode);
  int32_t n = 0;
  if (!Pass.RelocationRecorded) {
    if (t & 1) ReportWarning(226);
    n = t / 2 - int32_t(Pass.LocationCounter / 2) - 1;
    CheckRange(n, low, high);
  }
  EmitWord(opcode + (n & (high * 2 + 1)));
}

// GOTO and CALL: the word address in two words; CALL adds its fast bit s.
void EncodeLongTransfer(uint16_t opcode, std::string_view target, int relocType,
                        std::string_view fast) {
  Pass.PendingRelocType = relocType;
  int32_t t = 0;
  bool relocated = TargetStep(target, t);
  int32_t s = ParseOptionalBit(fast) & 1;
  if (!relocated) {
    if (t & 1) ReportWarning(226);
    t = int32_t(uint32_t(t) >> 1);
  }
  EmitWord(opcode + (t & 0xFF) + (s << 8));
  Pass.PendingRelocType = RELOCT_CALL2;
  EmitWord(0xF000 + ((t >> 8) & 0xFFF));
}

// A full register address of MOVFF: 0..4095, checked unless relocated.
int32_t FullRegister(std::string_view operand, int relocType) {
  Pass.PendingRelocType = relocType;
  int32_t v = Evaluate(operand, Options.ObjectMode);
  if (Pass.RelocationRecorded) return 0;
  CheckRamAddress(v);
  CheckRangeMessage(v, 0, 4095);
  return v & 0xFFF;
}

// The bracketed offset of MOVSF and MOVSS: 0..127, never relocatable.
int32_t IndexOffset(std::string_view text) {
  if (!StripIndexBrackets(text)) ReportError(168);
  Pass.PendingRelocType = RELOCT_LOW;
  int32_t z = Evaluate(text, true);
  if (Pass.RelocationRecorded) ReportError(170);
  CheckRange(z, 0, 127);
  return z & 0x7F;
}

// The FSR number of LFSR and its section forms, after the errata messages.
int32_t FsrNumber(std::string_view first, std::string_view second) {
  if (Run.Processor.LfsrErrataDevice) {
    ReportMessage(314);
    ReportMessage(315);
  }
  int32_t n = Evaluate(first, false);
  CheckRange(n, 0, 2);
  if (first.empty() || second.empty()) ReportError(128);
  return n & 3;
}

void EmitLfsrWords(uint16_t opcode, int32_t n, int32_t k, int secondRelocType) {
  EmitWord(opcode + (n << 4) + ((k >> 8) & 0xF));
  Pass.PendingRelocType = secondRelocType;
  EmitWord(0xF000 + (k & 0xFF));
}

// SCNSTART_LFSR and SCNEND_LFSR: the section's address exists only for the
// linker, so outside object mode the statement is refused but keeps its length.
void EncodeSectionLfsr(uint16_t opcode, std::string_view operands, const char* mnemonic,
                       int firstType, int secondType) {
  std::string_view first, second;
  SplitFirstView(operands, first, second);
  int32_t n = FsrNumber(first, second);
  int32_t k = 0;
  Pass.PendingRelocType = firstType;
  if (!Options.ObjectMode) {
    ReportError(147, mnemonic);
  } else if (!second.empty()) {
    SectionNameOperand = true;
    k = Evaluate(second, true);
    SectionNameOperand = false;
  }
  EmitLfsrWords(opcode, n, k, secondType);
}

}  // namespace

void EncodeFastReturn(uint16_t opcode, const std::string& operands) {
  EmitWord(opcode + (ParseOptionalBit(operands) & 1));
}

void EncodeRegDestAccess(uint16_t opcode, const std::string& operands) {
  std::string_view registerText, destination, access;
  SplitThree(operands, registerText, destination, access);
  RegisterOperand r = RegisterStepEnh(registerText, access);
  int32_t d = ParseDestination(destination);
  EmitWord(opcode + (d << 9) + (r.A << 8) + r.F);
}

void EncodeRegAccess(uint16_t opcode, const std::string& operands) {
  std::string_view registerText, access;
  SplitFirstView(operands, registerText, access);
  RegisterOperand r = RegisterStepEnh(registerText, access);
  EmitWord(opcode + (r.A << 8) + r.F);
}

void EncodeRegBitAccess(uint16_t opcode, const std::string& operands) {
  std::string_view registerText, bit, access;
  SplitThree(operands, registerText, bit, access);
  int32_t b = BitStep(bit);
  RegisterOperand r = RegisterStepEnh(registerText, access);
  EmitWord(opcode + (b << 9) + (r.A << 8) + r.F);
}

void EncodeCondBranch(uint16_t opcode, const std::string& operands) {
  EncodeBranch(opcode, operands, RELOCT_CONDBRA, -128, 127);
}

void EncodeRelBranch(uint16_t opcode, const std::string& operands) {
  EncodeBranch(opcode, operands, RELOCT_BRA, -1024, 1023);
}

void EncodeGotoEnh(uint16_t opcode, const std::string& operands) {
  EncodeLongTransfer(opcode, operands, RELOCT_GOTO, "");
}

void EncodeCallEnh(uint16_t opcode, const std::string& operands) {
  std::string_view target, fast;
  SplitFirstView(operands, target, fast);
  EncodeLongTransfer(opcode, target, RELOCT_CALL, fast);
}

void EncodeLfsr(uint16_t opcode, const std::string& operands) {
  std::string_view first, second;
  SplitFirstView(operands, first, second);
  int32_t n = FsrNumber(first, second);
  Pass.PendingRelocType = RELOCT_LFSR1;
  int32_t k = Evaluate(second, Options.ObjectMode);
  if (Pass.RelocationRecorded) k = 0;
  else CheckRange(k, 0, 4095);
  EmitLfsrWords(opcode, n, k, RELOCT_LFSR2);
}

void EncodeScnendLfsr(uint16_t opcode, const std::string& operands) {
  EncodeSectionLfsr(opcode, operands, "SCNEND_LFSR", RELOCT_SCNEND_LFSR1, RELOCT_SCNEND_LFSR2);
}

void EncodeScnstartLfsr(uint16_t opcode, const std::string& operands) {
  EncodeSectionLfsr(opcode, operands, "SCNSTART_LFSR", RELOCT_LFSR1, RELOCT_LFSR2);
}

// Both words are always emitted, also after Error 172, so that a statement's
// length never depends on its errors.
void EncodeMovff(uint16_t opcode, const std::string& operands) {
  std::string_view source, destination;
  SplitFirstView(operands, source, destination);
  EmitWord(opcode + FullRegister(source, RELOCT_FF1));
  if (destination.empty()) ReportError(128);
  int32_t d = FullRegister(destination, RELOCT_FF2);
  if (d > 4092 || d == 4089) ReportError(172);
  EmitWord(0xF000 + d);
}

void EncodeMovfx(uint16_t opcode, const std::string& operands) {
  std::string_view source, rest;
  SplitFirstView(operands, source, rest);
  EmitWord(opcode + FullRegister(source, RELOCT_FF1));
}

void EncodeMovlbEnh(uint16_t opcode, const std::string& operands) { EncodeMovlb16(opcode, operands); }

void EncodeTablePointer(uint16_t opcode, const std::string& operands) {
  static const char* const kModes[] = {"*", "*+", "*-", "+*"};
  std::string_view mode = TrimmedView(operands);
  for (int32_t i = 0; i < 4; ++i) {
    if (mode == kModes[i]) {
      EmitWord(opcode + i);
      return;
    }
  }
  ReportError(124, operands);
  EmitWord(opcode);
}

void EncodeFsrArith(uint16_t opcode, const std::string& operands) {
  std::string_view first, second;
  SplitFirstView(operands, first, second);
  if (second.empty()) ReportError(128);
  int32_t n = Evaluate(first, false);
  CheckRange(n, 0, 2);
  int32_t k = Evaluate(second, false);
  CheckRange(k, 0, 63);
  EmitWord(opcode + ((n & 3) << 6) + (k & 0x3F));
}

void EncodeLinkArith(uint16_t opcode, const std::string& operands) {
  int32_t k = Evaluate(operands, false);
  CheckRange(k, 0, 63);
  EmitWord(opcode + (k & 0x3F));
}

void EncodeMovsf(uint16_t opcode, const std::string& operands) {
  std::string_view offset, destination;
  SplitFirstView(operands, offset, destination);
  if (destination.empty()) ReportError(128);
  EmitWord(opcode + IndexOffset(offset));
  Pass.PendingRelocType = RELOCT_FF2;
  int32_t d = Evaluate(destination, Options.ObjectMode);
  if (Pass.RelocationRecorded) {
    d = 0;
  } else {
    CheckRamAddress(d);
    if (d == 4089 || d >= 4093) ReportError(172);
    CheckRange(d, 0, 4095);
  }
  EmitWord(0xF000 + (d & 0xFFF));
}

// Both words are always emitted, also without a destination offset.
void EncodeMovss(uint16_t opcode, const std::string& operands) {
  std::string_view source, destination, extra;
  SplitThree(operands, source, destination, extra);
  if (destination.empty()) ReportError(128);
  if (!extra.empty()) ReportError(108, ",");
  EmitWord(opcode + IndexOffset(source));
  EmitWord(0xF000 + (destination.empty() ? 0 : IndexOffset(destination)));
}

}  // namespace brevik
