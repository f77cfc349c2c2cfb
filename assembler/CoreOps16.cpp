// Encoders of the operand forms that only the two older 16-bit cores have. Both
// cores share them; the second core only has more rows.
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

std::string_view WithoutHash(std::string_view operand) {
  return !operand.empty() && operand[0] == '#' ? operand.substr(1) : operand;
}

// The t and i selector bits of the table instructions: 0 or 1.
int32_t SelectorBit(std::string_view operand) {
  int32_t v = Evaluate(operand, false);
  CheckRangeWarning(v, 0, 1);
  return v & 1;
}

// MOVFP and MOVPF: a data register f and a peripheral register p (0..31).
// `pFirst` says that p is written first (MOVPF); the register is then the
// second operand and is missing before anything is evaluated.
void EncodePeripheralMove(uint16_t opcode, const std::string& operands, bool pFirst) {
  std::string_view first, second;
  SplitFirstView(operands, first, second);
  std::string_view registerText = pFirst ? second : first;
  std::string_view peripheralText = pFirst ? first : second;
  if (pFirst && second.empty()) ReportError(128);
  bool registerRelocated = false;
  int32_t f = RegisterStep(WithoutHash(registerText), &registerRelocated);
  Pass.PendingRelocType = RELOCT_P;
  if (!pFirst && second.empty()) ReportError(128);
  int32_t p = Evaluate(peripheralText, Options.ObjectMode);
  bool peripheralRelocated = Pass.RelocationRecorded;
  if (!peripheralRelocated) CheckRangeMessage(p, 0, 31);
  // Both relocations are recorded; this only picks the digits the listing hides.
  if (registerRelocated) {
    Pass.PendingRelocType = peripheralRelocated ? RELOCT_GOTO : RELOCT_F;
    Pass.RelocationRecorded = true;
  }
  EmitWord(opcode + ((p & 0x1F) << 8) + f);
}

// MOVLB and MOVLR: a bank number 0..15 placed at `shift`.
void EncodeBankLiteral(uint16_t opcode, const std::string& operands, int relocType, int shift) {
  Pass.PendingRelocType = relocType;
  int32_t k = Evaluate(WithoutHash(operands), Options.ObjectMode);
  if (Pass.RelocationRecorded) k = 0;
  else CheckRangeWarning(k, 0, 15);
  EmitWord(opcode + ((k & 0xF) << shift));
}

}  // namespace

void EncodeLcall16(uint16_t opcode, const std::string& operands) {
  int32_t k = 0;
  Pass.PendingRelocType = RELOCT_LOW;
  TargetStep(operands, k);
  EmitWord(opcode + (k & 0xFF));
}

void EncodeMovwf16(uint16_t opcode, const std::string& operands) {
  EmitWord(opcode + RegisterStep(WithoutHash(operands)));
}

void EncodeMovfp(uint16_t opcode, const std::string& operands) {
  EncodePeripheralMove(opcode, operands, false);
}

void EncodeMovpf(uint16_t opcode, const std::string& operands) {
  EncodePeripheralMove(opcode, operands, true);
}

void EncodeTableReadWrite(uint16_t opcode, const std::string& operands) {
  std::string_view tText, rest, iText, registerText;
  SplitFirstView(operands, tText, rest);
  int32_t t = SelectorBit(tText);
  if (rest.empty()) ReportError(128);
  SplitFirstView(rest, iText, registerText);
  int32_t i = SelectorBit(iText);
  int32_t f = 0;
  if (!rest.empty() && registerText.empty()) ReportError(128);
  else if (!registerText.empty()) f = RegisterStep(registerText);
  EmitWord(opcode + (t << 9) + (i << 8) + f);
}

void EncodeTableLatch(uint16_t opcode, const std::string& operands) {
  std::string_view tText, registerText;
  SplitFirstView(operands, tText, registerText);
  int32_t t = SelectorBit(tText);
  int32_t f = 0;
  if (registerText.empty()) ReportError(128);
  else f = RegisterStep(registerText);
  EmitWord(opcode + (t << 9) + f);
}

// CALL and GOTO reach the 8K-word page of the current address only.
void EncodeJump16(uint16_t opcode, const std::string& operands) {
  Pass.PendingRelocType = opcode == 0xE000 ? RELOCT_CALL : RELOCT_GOTO;
  int32_t k = Evaluate(operands, Options.ObjectMode);
  if (Pass.RelocationRecorded) {
    k = 0;
  } else {
    uint32_t here = Pass.LocationCounter / 2;
    if (((uint32_t(k) >> 13) & 7) != ((here >> 13) & 7)) ReportError(126, operands);
    k &= 0x1FFF;
    CheckRomAddress(k);
    CheckRange(k, 0, Run.Processor.RomLimit);
  }
  EmitWord(opcode + (k & 0x1FFF));
}

void EncodeMovlb16(uint16_t opcode, const std::string& operands) {
  EncodeBankLiteral(opcode, operands, RELOCT_MOVLB, 0);
}

void EncodeMovlr(uint16_t opcode, const std::string& operands) {
  EncodeBankLiteral(opcode, operands, RELOCT_MOVLR, 4);
}

}  // namespace brevik
