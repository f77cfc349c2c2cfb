// The instruction words that set the bank or page bits for an absolute address,
// per core type (BANKSEL, BANKISEL, PAGESEL, PAGESELW and the long jumps), built
// through the instruction model as the linker builds them for a relocated address.
#include <cstdint>

#include "DivuzuroVizeZoveda/mginst.h"
#include "assembler/BankPage.h"
#include "assembler/Emit.h"
#include "assembler/Mapper.h"
#include "assembler/NewTypes.h"
#include "assembler/ToolBox.h"

namespace brevik {
namespace {

// The registers that hold the selection bits.
constexpr uint32_t kStatus = 0x03;      // 12-bit and 14-bit cores: page (12-bit) and bank bits
constexpr uint32_t kFsr12 = 0x04;       // 12-bit core: bank bits
constexpr uint32_t kPclath14 = 0x0A;    // 14-bit core: page bits
constexpr uint32_t kPclath16 = 0x03;    // older 16-bit cores

InstSet Family() {
  switch (Run.CoreType) {
    case kCoreBase12: return Base12;
    case kCoreMid14: return Mid14;
    case kCoreEnhanced: return Enh16;
    default: return High16;
  }
}

void EmitInstruction(InstType type, uint32_t one, uint32_t two = 0) {
  EmitWord(buildWord(type, Family(), one, two));
}

// BSF when bit `from` of the address is set, else BCF, on bit `bit` of `reg`.
void EmitBitSelect(uint32_t reg, uint32_t bit, int32_t address, int from) {
  const bool set = (uint32_t(address) >> from) & 1;
  EmitInstruction(set ? INST_BSF : INST_BCF, reg, bit);
}

uint32_t BankBits(int32_t address) { return (uint32_t(address) >> 8) & 0xF; }

// MOVLB, or on the core with two bank registers MOVLR when bits 4 to 7 of the
// address are 2 or more (its high register file).
void EmitOlderCoreBank(int32_t address) {
  if (Run.CoreType == kCoreHigh16B && ((address >> 4) & 0xF) >= 2)
    EmitInstruction(INST_MOVLR, BankBits(address));
  else
    EmitInstruction(INST_MOVLB, BankBits(address));
}

// The high byte of the address through W into the latch of the program counter.
void EmitPageLatch(int32_t address, uint32_t latch) {
  EmitInstruction(INST_MOVLW, (uint32_t(address) >> 8) & 0xFF);
  EmitInstruction(INST_MOVWF, latch);
}

}  // namespace

void EmitIndirectBankSelect(int32_t address) {
  CheckRamAddress(address);
  switch (Run.CoreType) {
    case kCoreMid14:
      EmitBitSelect(kStatus, 7, address, 8);
      break;
    case kCoreHigh16A:
    case kCoreHigh16B:
      EmitOlderCoreBank(address);
      break;
    default:
      break;
  }
}

void EmitBankSelect(int32_t address, int32_t bankCount) {
  CheckRamAddress(address);
  switch (Run.CoreType) {
    case kCoreBase12:
      EmitBitSelect(kFsr12, 5, address, 5);
      EmitBitSelect(kFsr12, 6, address, 6);
      break;
    case kCoreMid14:
      EmitBitSelect(kStatus, 5, address, 7);
      if (bankCount >= 3) EmitBitSelect(kStatus, 6, address, 8);
      break;
    case kCoreHigh16A:
    case kCoreHigh16B:
      EmitOlderCoreBank(address);
      break;
    case kCoreEnhanced:
      EmitInstruction(INST_MOVLB, BankBits(address));
      break;
    default:
      break;
  }
}

void EmitPageBits(int32_t address, int32_t pageCount) {
  if (Run.CoreType == kCoreBase12) {
    EmitBitSelect(kStatus, 5, address, 9);
    if (pageCount > 2) EmitBitSelect(kStatus, 6, address, 10);
  } else if (Run.CoreType == kCoreMid14) {
    EmitBitSelect(kPclath14, 3, address, 11);
    if (pageCount > 2) EmitBitSelect(kPclath14, 4, address, 12);
  }
}

void EmitPageSelect(int32_t address, int32_t pageCount, bool throughW) {
  CheckRange(address, 0, Run.Processor.RomLimit);
  switch (Run.CoreType) {
    case kCoreBase12:
      EmitPageBits(address, pageCount);
      break;
    case kCoreMid14:
      if (throughW) EmitPageLatch(address, kPclath14);
      else EmitPageBits(address, pageCount);
      break;
    case kCoreHigh16A:
    case kCoreHigh16B:
      EmitPageLatch(address, kPclath16);
      break;
    default:
      break;
  }
}

}  // namespace brevik
