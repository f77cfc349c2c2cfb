// Operand steps shared by every core and the encoders of the forms that the
// 12-bit, 14-bit and older 16-bit cores have in common. Their field positions
// differ only by the shift of the destination and bit-number fields.
#include <string>

#include "assembler/BankPage.h"
#include "assembler/CoreOps.h"
#include "assembler/CoreOpsInternal.h"
#include "assembler/Diagnostics.h"
#include "assembler/Emit.h"
#include "assembler/Expr.h"
#include "assembler/Mapper.h"
#include "assembler/NewTypes.h"
#include "assembler/ToolBox.h"
#include "objfile/RelocType.h"
#include "platform/Assert.h"

namespace brevik {
namespace {

// Position of the destination bit and of the bit-number field.
int FieldShift() {
  // Example for the 14-bit core: the destination goes to bit 7, and a bit number occupies bits 7
  // to 9, above the 7-bit register field.
  switch (Run.CoreType) {
    case kCoreBase12: return 5;
    case kCoreMid14: return 7;
    default:
      KV_ASSERT(IsOlder16Core(Run.CoreType));
      return 8;
  }
}

}  // namespace

// A leading '#' is dropped. The range is checked only for an unrelocated value, since a relocated
// one is not yet known. The result is masked to a byte, so -1 becomes 0xFF.
int32_t LiteralStep(std::string_view operand) {
  Pass.PendingRelocType = RELOCT_LOW;
  std::string_view text = !operand.empty() && operand[0] == '#' ? operand.substr(1) : operand;
  int32_t k = Evaluate(text, Options.ObjectMode);
  if (!Pass.RelocationRecorded) CheckRangeWarning(k, -255, 255);
  return k & 0xFF;
}

// relocated is optional and reports whether this evaluation recorded a relocation. Only the low 8
// bits are returned.
int32_t RegisterStep(std::string_view operand, bool* relocated) {
  Pass.PendingRelocType = RELOCT_F;
  int32_t f = Evaluate(operand, Options.ObjectMode);
  bool wasRelocated = Pass.RelocationRecorded;
  if (!wasRelocated) {
    CheckRamAddress(f);
    CheckRangeMessage(f, 0, Run.Processor.BankLimit);
  }
  if (relocated) *relocated = wasRelocated;
  return f & 0xFF;
}

int32_t BitStep(std::string_view operand) {
  // An empty operand yields 0 after the error, so the word is still emitted and the statement's
  // size does not change.
  if (operand.empty()) {
    ReportError(128);
    return 0;
  }
  // The value is masked after the warning, so 9 encodes as bit 1.
  int32_t b = Evaluate(operand, false);
  CheckRangeWarning(b, 0, 7);
  return b & 7;
}

bool TargetStep(std::string_view operand, int32_t& target) {
  target = Evaluate(operand, Options.ObjectMode);
  bool relocated = Pass.RelocationRecorded;
  if (!relocated) {
    CheckRomAddress(target);
    CheckRange(target, 0, Run.Processor.RomLimit);
  }
  return relocated;
}

// The location counter counts bytes, so it is halved to a word address before the two page bits
// above pageShift are compared. Example with pageShift 11: target 0x0800 is page 1 and here 0x0100
// is page 0, so message 306 is raised.
void PageCrossMessage(int32_t target, int pageShift) {
  uint32_t here = Pass.LocationCounter / 2;
  if (((uint32_t(target) >> pageShift) & 3) != ((here >> pageShift) & 3)) ReportMessage(306);
}

// Range 5 to high is checked unless the value was relocated. Unlike the other steps, the value is
// returned unmasked.
int32_t TrisPort(std::string_view operand, int relocType, int32_t high) {
  Pass.PendingRelocType = relocType;
  int32_t v = Evaluate(operand, Options.ObjectMode);
  if (!Pass.RelocationRecorded) CheckRange(v, 5, high);
  return v;
}

void EncodeNone(uint16_t opcode, const std::string&) { EmitWord(opcode); }

void EncodeLiteral(uint16_t opcode, const std::string& operands) {
  EmitWord(opcode + LiteralStep(operands));
}

void EncodeRegister(uint16_t opcode, const std::string& operands) {
  EmitWord(opcode + RegisterStep(operands));
}

void EncodeRegisterDest(uint16_t opcode, const std::string& operands) {
  std::string_view first, rest;
  SplitFirstView(operands, first, rest);
  int32_t d = ParseDestination(rest);
  int32_t f = RegisterStep(first);
  EmitWord(opcode + (d << FieldShift()) + f);
}

void EncodeRegisterBit(uint16_t opcode, const std::string& operands) {
  std::string_view first, rest;
  SplitFirstView(operands, first, rest);
  int32_t f = RegisterStep(first);
  int32_t b = BitStep(rest);
  EmitWord(opcode + (b << FieldShift()) + f);
}

// The destination bit is forced to 1.
void EncodeTstf(uint16_t opcode, const std::string& operands) {
  EmitWord(opcode + (1 << FieldShift()) + RegisterStep(operands));
}

// COMF f,1 then INCF f,d. A relocated register is evaluated again so that the
// second word gets its own relocation.
void EncodeNegf(uint16_t, const std::string& operands) {
  // The COMF and INCF opcodes of the selected core. The row's opcode is ignored.
  int32_t comf = Run.CoreType == kCoreBase12 ? 0x0240 : 0x0900;
  int32_t incf = Run.CoreType == kCoreBase12 ? 0x0280 : 0x0A00;
  int shift = FieldShift();
  std::string_view first, rest;
  SplitFirstView(operands, first, rest);
  int32_t d = ParseDestination(rest);
  bool relocated = false;
  int32_t f = RegisterStep(first, &relocated);
  EmitWord(comf + (1 << shift) + f);
  if (relocated) f = RegisterStep(first);
  EmitWord(incf + (d << shift) + f);
}

// LCALL and LGOTO of the 12-bit and 14-bit cores: page-bit words, then the jump.
void EncodeLongJump(uint16_t opcode, const std::string& operands) {
  bool base12 = Run.CoreType == kCoreBase12;
  const int32_t pageSize = base12 ? 512 : 2048;
  const bool isCall = opcode == (base12 ? 0x0900 : 0x2000);
  if (!Options.ObjectMode) {
    int32_t k = Evaluate(operands, false);
    CheckRomAddress(k);
    CheckRange(k, 0, Run.Processor.RomLimit);
    ReportMessage(307);
    EmitPageBits(k, 3);  // both page bits, whatever the device's page count
    // The 12-bit CALL reaches only the low half of a page. After the error, bit 8 is dropped so
    // that a word is still emitted.
    if (base12 && isCall && (k & 0x100)) {
      ReportError(120, "must be in low half of page");
      k &= 0xFF;
    }
    EmitWord(opcode + (k & (base12 ? 0x1FF : 0x7FF)));
    return;
  }
  // Example: a 14-bit device with RomLimit 0x1FFF has 4 pages, so a relocated target gets two zero
  // page words; with RomLimit 0x7FF there is one page, so message 312 is raised and no page word
  // is emitted.
  int32_t pages = (Run.Processor.RomLimit + 1) / pageSize;
  if (pages > 1) {
    Pass.PendingRelocType = RELOCT_PAGESEL_BITS;
    int32_t k = Evaluate(operands, true);
    if (Pass.RelocationRecorded) {
      EmitWord(0);
      if (pages > 2) EmitWord(0);
    } else {
      EmitPageSelect(k, pages, false);
    }
  } else {
    ReportMessage(312);
  }
  // The jump word itself comes from the core's own encoder, which evaluates the operand again.
  if (!base12)
    EncodeJump14(opcode, operands);
  else if (isCall)
    EncodeCall12(opcode, operands);
  else
    EncodeGoto12(opcode, operands);
}

}  // namespace brevik
