/*
 * Turns encoded values into stored program words and bytes and into the listing's code-column
 * text. EmitWord fits a word to the current core through TruncateToCore, appends its hexadecimal
 * text to Pass.ListCodeText, marking with '?' the digits the linker will fill (chosen from
 * Pass.PendingRelocType and the relocation flags Evaluate leaves), and then stores it.
 * EmitDataByte only counts in pass one and stores in later passes, advancing LocationCounter alike
 * in both. The operand helpers read destination, access and optional one-bit fields through
 * Evaluate and warn on values other than 0 and 1.
 */
#include "assembler/Emit.h"

#include "assembler/CodWriter.h"
#include "assembler/Diagnostics.h"
#include "assembler/Expr.h"
#include "assembler/Lister.h"
#include "assembler/NewTypes.h"
#include "assembler/ObjFile.h"
#include "assembler/ToolBox.h"
#include "objfile/RelocType.h"

namespace brevik {

namespace {

// Low and High bound the accepted values (outside them Message 303 is reported, but the value is
// still masked), Mask is the core's word width, and EightDigits makes that message show eight
// hexadecimal digits instead of four.
struct CoreWordRange {
  int32_t Low, High;
  uint32_t Mask;
  bool EightDigits;
};

// Unknown cores return false and TruncateToCore then passes the value through untouched. Example:
// on the mid-range core 0x4001 lies above 0x3FFF, draws Message 303 and is masked to 0x0001, while
// -1 is accepted and becomes 0x3FFF.
bool CoreRange(int core, CoreWordRange& range) {
  switch (core) {
    case kCoreBase12: range = {-2047, 4095, 0xFFF, false}; return true;
    case kCoreMid14: range = {-8191, 0x3FFF, 0x3FFF, false}; return true;
    case kCoreHigh16A: case kCoreHigh16B: case kCoreEeprom16: case kCoreEnhanced:
      range = {-32767, 0xFFFF, 0xFFFF, true};
      return true;
    case kCoreEeprom8: range = {-127, 255, 0xFF, false}; return true;
    default: return false;
  }
}

// Digits (1 = most significant) that the linker fills, as a bit set.
unsigned UnknownDigits(int relocType, int core) {
  const unsigned d1 = 1, d2 = 2, d3 = 4, d4 = 8;
  switch (relocType) {
    case RELOCT_CALL: case RELOCT_GOTO:
      if (core == kCoreBase12 || core == kCoreEnhanced) return d3 | d4;
      if (core == kCoreMid14 || IsOlder16Core(core)) return d2 | d3 | d4;
      return 0;
    case RELOCT_HIGH: case RELOCT_LOW: case RELOCT_F: case RELOCT_UPPER:
      // A data word in code holds two bytes, and each byte's pair of digits is marked only when
      // that byte is relocatable; the enhanced core keeps the first byte in digits 3 and 4, the
      // others in digits 1 and 2.
      if (Pass.DataInCode) {
        unsigned first = core == kCoreEnhanced ? (d3 | d4) : (d1 | d2);
        unsigned second = core == kCoreEnhanced ? (d1 | d2) : (d3 | d4);
        return (Pass.FirstByteRelocatable ? first : 0) | (Pass.OperandRelocatable ? second : 0);
      }
      return d3 | d4;
    case RELOCT_P: return d2;
    case RELOCT_BANKSEL: return core == kCoreEnhanced ? d4 : (d1 | d2 | d3 | d4);
    case RELOCT_ALL: case RELOCT_IBANKSEL: case RELOCT_PAGESEL_WREG: case RELOCT_PAGESEL_BITS:
      return d1 | d2 | d3 | d4;
    case RELOCT_TRIS: case RELOCT_MOVLB: case RELOCT_TRIS_4BIT: return d4;
    case RELOCT_MOVLR: return d3;
    case RELOCT_CALL2: case RELOCT_FF1: case RELOCT_FF2: case RELOCT_BRA: return d2 | d3 | d4;
    case RELOCT_LFSR1: case RELOCT_LFSR2: case RELOCT_CONDBRA: case RELOCT_ACCESS: return d3 | d4;
    default: return 0;
  }
}

// The code column text of an emitted word (a byte on the 8-bit core) and its blank;
// the digits the linker fills show as '?'.
void AppendWordText(uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  char text[5];
  size_t n = 0;
  // The 8-bit core lists two digits, both '?' whenever the operand is relocatable in object mode.
  if (Run.CoreType == kCoreEeprom8) {
    bool unknown = Options.ObjectMode && Pass.OperandRelocatable;
    text[n++] = unknown ? '?' : kDigits[(value >> 4) & 15];
    text[n++] = unknown ? '?' : kDigits[value & 15];
  } else {
    bool relocatable = Options.ObjectMode && (Pass.OperandRelocatable ||
                                              (Pass.DataInCode && Pass.FirstByteRelocatable));
    unsigned unknown = relocatable ? UnknownDigits(Pass.PendingRelocType, Run.CoreType) : 0;
    // The shift 12 - 4*i picks digit i+1 from the top: i = 0 takes bits 15..12, i = 3 bits 3..0.
    for (int i = 0; i < 4; ++i)
      text[n++] = (unknown & (1u << i)) ? '?' : kDigits[(value >> (12 - 4 * i)) & 15];
  }
  // The trailing blank separates this entry from the next in the code column.
  text[n++] = ' ';
  Pass.ListCodeText.append(text, n);
}

// A one-bit operand: 0 and 1 pass without the range check's call (it does nothing to them).
void CheckBitValue(int32_t& v) {
  if (v != 0 && v != 1) CheckRangeWarning(v, 0, 1);
}

}  // namespace

int32_t TruncateToCore(int32_t value) {
  CoreWordRange range;
  if (!CoreRange(Run.CoreType, range)) return value;
  if (value < range.Low || value > range.High)
    ReportMessage(303, range.EightDigits ? Hex8(uint32_t(value)) : Hex4(uint32_t(value)));
  return int32_t(uint32_t(value) & range.Mask);
}

void EmitWord(int32_t word) {
  // In object mode a word outside a code section draws Error 152 and is neither listed nor stored.
  if (Options.ObjectMode && !(CurrentSection.Flags & kSectionCodeFlag)) {
    ReportError(152);
    return;
  }
  int32_t value = TruncateToCore(word);
  if (ListTextWanted()) AppendWordText(uint32_t(value));
  StoreCodeWord(uint32_t(value));
}

void EmitDataByte(uint8_t byte) {
  // Pass one only counts the store; LocationCounter advances by 2 in both passes so the addresses
  // the passes assign agree.
  if (Run.InPassOne) {
    CountObjectStores(1, 0);
  } else {
    StoreObjectByte(byte);
    if (ListTextWanted()) {
      Pass.ListCodeText += Pass.OperandRelocatable ? std::string("??") : Hex2(byte);
      Pass.ListCodeText += ' ';
    }
  }
  Pass.LocationCounter += 2;
}

void EmitListedByte(uint8_t byte) {
  // The byte's text is listed only in absolute mode, but it is stored in either mode.
  if (!Options.ObjectMode && ListTextWanted()) Pass.ListCodeText += Hex2(byte) + " ";
  StoreConfigByte(byte);
}

int32_t ParseDestination(std::string_view operand) {
  // d starts at 1 (F), the value an empty operand keeps; every core but the enhanced one reports
  // Message 305 for it.
  int32_t d = 1;
  std::string_view trimmed = TrimmedView(operand);
  // Only a one-character operand can be the letter F or W; longer text such as "FW" is read as an
  // expression.
  char letter = trimmed.size() == 1 ? platform::upperChar(trimmed[0]) : '\0';
  if (trimmed.empty()) {
    if (Run.CoreType != kCoreEnhanced) ReportMessage(305);
  } else if (letter == 'F' || letter == 'W') {
    d = letter == 'F' ? 1 : 0;
  } else {
    d = Evaluate(operand, false);
    CheckBitValue(d);
    // Masking keeps the low bit after the warning: 2 becomes 0, 3 becomes 1.
    d &= 1;
  }
  return d;
}

bool DefaultAccessBit(int32_t address) {
  // True means the default access bit is 0 (access bank): at or above SfrAccessBase, or at most
  // AccessBankLimit, except below 0x60 when ExtendedMode is 1.
  if (address >= Run.SfrAccessBase) return true;
  return address <= Run.AccessBankLimit && !(Options.ExtendedMode == 1 && address < 0x60);
}

int32_t ParseAccessBit(std::string_view operand, int32_t address, bool skipCheck) {
  if (TrimmedView(operand).empty()) return DefaultAccessBit(address) ? 0 : 1;
  int32_t a = Evaluate(operand, false);
  CheckBitValue(a);
  // An explicit 0 in extended mode 1 on an address whose low byte is at most 0x5F draws Error 171,
  // unless the caller passes skipCheck.
  if (Options.ExtendedMode == 1 && !skipCheck && a == 0 && (uint32_t(address) & 0xFF) <= 0x5F)
    ReportError(171);
  return a;
}

int32_t ParseOptionalBit(std::string_view operand) {
  // An empty operand gives 0 with no evaluation.
  if (TrimmedView(operand).empty()) return 0;
  int32_t b = Evaluate(operand, false);
  CheckBitValue(b);
  return b;
}

}  // namespace brevik
