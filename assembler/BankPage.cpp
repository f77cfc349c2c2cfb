// The instruction words that set the bank or page bits for an absolute address,
// per core type (BANKSEL, BANKISEL, PAGESEL, PAGESELW and the long jumps).
#include <cstdint>

#include "assembler/BankPage.h"
#include "assembler/Emit.h"
#include "assembler/Mapper.h"
#include "assembler/NewTypes.h"
#include "assembler/ToolBox.h"

namespace brevik {
namespace {

bool Bit(int32_t value, int n) { return (uint32_t(value) >> n) & 1; }
int32_t BankBits(int32_t address) { return (address >> 8) & 0xF; }
// MOVLB, or on the core with two bank registers MOVLR when bits 4 to 7 of the
// address are 2 or more (its high register file).
void EmitOlderCoreBank(int32_t address) {
  if (Run.CoreType == kCoreHigh16B && ((address >> 4) & 0xF) >= 2)
    EmitWord(0xBA00 + BankBits(address) * 16);
  else
    EmitWord(0xB800 + BankBits(address));
}

}  // namespace

void EmitIndirectBankSelect(int32_t address) {
  CheckRamAddress(address);
  switch (Run.CoreType) {
    case kCoreMid14:
      EmitWord(Bit(address, 8) ? 0x1783 : 0x1383);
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
      EmitWord(Bit(address, 5) ? 0x05A4 : 0x04A4);
      EmitWord(Bit(address, 6) ? 0x05C4 : 0x04C4);
      break;
    case kCoreMid14:
      EmitWord(Bit(address, 7) ? 0x1683 : 0x1283);
      if (bankCount >= 3) EmitWord(Bit(address, 8) ? 0x1703 : 0x1303);
      break;
    case kCoreHigh16A:
    case kCoreHigh16B:
      EmitOlderCoreBank(address);
      break;
    case kCoreEnhanced:
      EmitWord(0x0100 + BankBits(address));
      break;
    default:
      break;
  }
}

void EmitPageBits(int32_t address, int32_t pageCount) {
  if (Run.CoreType == kCoreBase12) {
    EmitWord(Bit(address, 9) ? 0x05A3 : 0x04A3);
    if (pageCount > 2) EmitWord(Bit(address, 10) ? 0x05C3 : 0x04C3);
  } else if (Run.CoreType == kCoreMid14) {
    EmitWord(Bit(address, 11) ? 0x158A : 0x118A);
    if (pageCount > 2) EmitWord(Bit(address, 12) ? 0x160A : 0x120A);
  }
}

void EmitPageSelect(int32_t address, int32_t pageCount, bool throughW) {
  CheckRange(address, 0, Run.Processor.RomLimit);
  switch (Run.CoreType) {
    case kCoreBase12:
      EmitPageBits(address, pageCount);
      break;
    case kCoreMid14:
      if (throughW) {
        EmitWord(0x3000 + ((address >> 8) & 0xFF));
        EmitWord(0x008A);
      } else {
        EmitPageBits(address, pageCount);
      }
      break;
    case kCoreHigh16A:
    case kCoreHigh16B:
      EmitWord(0xB000 + ((address >> 8) & 0xFF));
      EmitWord(0x0103);
      break;
    default:
      break;
  }
}

}  // namespace brevik
