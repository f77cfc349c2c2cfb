// Encoders of the operand forms that only the 14-bit core has.
#include <string>

#include "assembler/CoreOps.h"
#include "assembler/CoreOpsInternal.h"
#include "assembler/Diagnostics.h"
#include "assembler/Emit.h"
#include "assembler/NewTypes.h"
#include "assembler/Expr.h"
#include "assembler/ToolBox.h"
#include "objfile/RelocType.h"

namespace brevik {

// OPTION is kept for compatibility only.
void EncodeNone14(uint16_t opcode, const std::string&) {
  // Of all the rows that use this encoder, only OPTION in the 14-bit table has opcode 0x0062. So
  // only OPTION draws Warning 224, and NOP, CLRW and the pseudo rows emit the bare opcode.
  if (opcode == 0x0062) ReportWarning(224);
  EmitWord(opcode);
}

void EncodeTris14(uint16_t opcode, const std::string& operands) {
  // TRIS warns every time. Its port is checked against 5..7, so TRIS 6 emits 0x0060 + 6 = 0x0066.
  ReportWarning(224);
  EmitWord(opcode + TrisPort(operands, RELOCT_TRIS, 7));
}

void EncodeJump14(uint16_t opcode, const std::string& operands) {
  int32_t k = 0;
  Pass.PendingRelocType = opcode == 0x2000 ? RELOCT_CALL : RELOCT_GOTO;
  if (!TargetStep(operands, k)) PageCrossMessage(k, 11);
  // The low 11 bits fill the field after the page check on the bits from 11. CALL to 0x0934 emits
  // 0x2000 + 0x134 = 0x2134.
  EmitWord(opcode + (k & 0x7FF));
}

void EncodeSetlat14(uint16_t, const std::string& operands) {
  int32_t v = Evaluate(operands, false);
  CheckRangeWarning(v, 0, 3);
  EmitWord(0x000C + v);
}

}  // namespace brevik
