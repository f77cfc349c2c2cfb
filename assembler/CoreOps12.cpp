// Encoders of the operand forms that only the 12-bit core has.
#include <string>

#include "assembler/CoreOps.h"
#include "assembler/CoreOpsInternal.h"
#include "assembler/Diagnostics.h"
#include "assembler/Emit.h"
#include "assembler/NewTypes.h"
#include "objfile/RelocType.h"

namespace brevik {

void EncodeTris12(uint16_t opcode, const std::string& operands) {
  EmitWord(opcode + TrisPort(operands, RELOCT_TRIS_4BIT, 9));
}

void EncodeGoto12(uint16_t opcode, const std::string& operands) {
  int32_t k = 0;
  Pass.PendingRelocType = RELOCT_GOTO;
  if (!TargetStep(operands, k)) PageCrossMessage(k, 9);
  EmitWord(opcode + (k & 0x1FF));
}

// CALL reaches only the low half of a 512-word page.
void EncodeCall12(uint16_t opcode, const std::string& operands) {
  int32_t k = 0;
  Pass.PendingRelocType = RELOCT_CALL;
  if (!TargetStep(operands, k)) {
    PageCrossMessage(k, 9);
    if (k & 0x100) ReportError(120, "must be in low half of page");
  }
  EmitWord(opcode + (k & 0xFF));
}

void EncodeReturn12(uint16_t opcode, const std::string&) {
  ReportWarning(227);
  EmitWord(opcode);
}

}  // namespace brevik
