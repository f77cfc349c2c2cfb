// The directives that choose where code and data go: ORG, the section directives
// of object mode, EXTERN and GLOBAL, the bank and page selection directives and
// the memory limits __MAXRAM, __MAXROM, __BADRAM and __BADROM.
#include <cstdint>
#include <string>

#include "DivuzuroVizeZoveda/mginst.h"
#include "assembler/BankPage.h"
#include "assembler/Diagnostics.h"
#include "assembler/DirectiveHandlers.h"
#include "assembler/Emit.h"
#include "assembler/Expr.h"
#include "assembler/LangDirectives.h"
#include "assembler/Lister.h"
#include "assembler/Mapper.h"
#include "assembler/NewTypes.h"
#include "assembler/ObjFile.h"
#include "assembler/SymTab.h"
#include "assembler/ToolBox.h"
#include "objfile/Coff.h"
#include "objfile/RelocType.h"

namespace brevik {

namespace {

// Exclusive upper bounds for the values of __MAXRAM and __MAXROM.
constexpr int32_t kRamAddressLimit = 4096;
constexpr int32_t kRomAddressLimit = 0x200000;

// Addressing mode 1 doubles source addresses into the byte location counter.
bool WordAddressed() { return Run.Processor.AddressingMode == 1; }

void OpenNamedSection(const std::string& name, const std::string& operands, uint32_t flags,
                      bool packed) {
  // Sections exist only in object mode (Error 149).
  if (!Options.ObjectMode) {
    ReportError(149);
    return;
  }
  // The current section is closed before the counter moves.
  CloseSection();
  if (!operands.empty()) {
    int32_t v = Evaluate(operands, false);
    // An operand makes the section absolute at that address; on a word-addressed part 0x100 sets
    // the counter to 0x200. With no operand the section is relocatable from 0.
    Pass.LocationCounter = WordAddressed() ? 2 * uint32_t(v) : uint32_t(v);
    flags |= STYP_ABS;
  } else {
    Pass.LocationCounter = 0;
  }
  uint32_t address =
      Run.CoreType == kCoreEnhanced ? Pass.LocationCounter : Pass.LocationCounter / 2;
  OpenSection(name, address, flags, packed);
}

void SectionDirective(const std::string& label, const char* defaultName,
                      const std::string& operands, uint32_t flags) {
  OpenNamedSection(label.empty() ? defaultName : label, operands, flags, false);
}

void InitialisedDataSection(const std::string& label, const char* defaultName,
                            const std::string& operands, uint32_t flags) {
  // IDATA and IDATA_ACS are refused on kCoreBase12 with Error 123.
  if (Run.CoreType == kCoreBase12) {
    ReportError(123, "IDATA");
    return;
  }
  SectionDirective(label, defaultName, operands, flags);
}

// A bank or page word sequence: in object mode a relocatable operand leaves
// `placeholders` zero words for the linker; otherwise `emit` builds the words.
template <typename Emitter>
void SelectionWords(const std::string& operands, int placeholders, int32_t placeholderWord,
                    Emitter emit) {
  ListLocation();
  if (!Options.ObjectMode) {
    emit(Evaluate(operands, false));
    return;
  }
  // When the evaluation recorded a relocation, the value is left to the linker. Placeholder words
  // are emitted with OperandRelocatable set, and the flag is cleared afterwards. Otherwise the
  // words are built as in absolute mode.
  int32_t v = Evaluate(operands, true);
  if (!Pass.RelocationRecorded) {
    emit(v);
    return;
  }
  Pass.OperandRelocatable = true;
  for (int i = 0; i < placeholders; ++i) EmitWord(placeholderWord);
  Pass.OperandRelocatable = false;
}

// The two checks that __MAXRAM and __MAXROM make of their value.
bool LimitInRange(int32_t v, int32_t lowest, int32_t limit) {
  // The lowest value is allowed and the limit is not: __MAXRAM 4096 reports "must be less than
  // 4096".
  if (v < lowest) {
    ReportError(126, "must be greater than or equal to " + DecimalText(lowest));
    return false;
  }
  if (v >= limit) {
    ReportError(126, "must be less than " + DecimalText(limit));
    return false;
  }
  return true;
}

// The comma list of addresses and low-high ranges of __BADRAM and __BADROM.
// Negative addresses are refused: they would mark places outside any map.
template <typename Marker>
void BadRanges(const std::string& operands, int32_t maximum, const char* firstText,
               const char* aboveText, Marker mark) {
  size_t pos = 1;
  // NextFieldQuoted advances pos; the loop, including its continue on an empty item, relies on
  // that to end.
  while (pos <= operands.size()) {
    std::string item = NextFieldQuoted(operands, pos, ",");
    if (item.empty()) {
      ReportError(128);
      continue;
    }
    // A minus sign in front of the first address is no range mark.
    size_t dash = item.find('-', 1);
    int32_t a = Evaluate(TrimBlanks(item.substr(0, dash)), false);
    int32_t b = a;
    if (dash != std::string::npos) {
      std::string highText = TrimBlanks(item.substr(dash + 1));
      // "10-" reports Error 128 and keeps the range at the single address 10.
      if (highText.empty()) ReportError(128);
      else b = Evaluate(highText, false);
    }
    // A maximum of -1 means __MAXRAM or __MAXROM has not been used, and every item is refused. The
    // checks run in this order and only the first failure is reported.
    if (maximum == -1) ReportError(126, firstText);
    else if (a < 0 || b < 0) ReportError(126, "must be greater than or equal to 0");
    else if (a > maximum || b > maximum) ReportError(126, aboveText);
    else if (b < a) ReportError(126, "first address greater than last");
    else mark(a, b);
  }
  // A trailing comma is reported as a missing operand.
  if (!operands.empty() && operands.back() == ',') ReportError(128);
}

}  // namespace

void DirOrg(const std::string& label, const std::string& operands) {
  if (operands.empty()) {
    ReportError(128);
    return;
  }
  if (Options.ObjectMode) {
    // In object mode ORG opens an absolute code section under the name NextOrgSectionName gives.
    // The label is defined afterwards, so it takes the new address.
    DirCode(NextOrgSectionName(), operands);
    if (!label.empty()) Run.Symbols.DefineLabelHere(label);
    return;
  }
  int32_t v = Evaluate(operands, false);
  if (WordAddressed()) {
    Pass.LocationCounter = 2 * uint32_t(v);
  } else {
    Pass.LocationCounter = uint32_t(v);
    // An odd address on the enhanced core reports Error 157, but the counter is still set.
    if (Run.CoreType == kCoreEnhanced && (v & 1)) ReportError(157);
  }
  if (!label.empty()) Run.Symbols.DefineLabelHere(label);
  ListLocation();
}

void DirCode(const std::string& label, const std::string& operands) {
  SectionDirective(label, ".code", operands, STYP_TEXT);
}

void DirCodePack(const std::string& label, const std::string& operands) {
  // Only the enhanced core packs. Elsewhere Error 160 is reported and an unpacked section is still
  // opened.
  bool packed = Run.CoreType == kCoreEnhanced;
  if (!packed) ReportError(160);
  OpenNamedSection(label.empty() ? ".code" : label, operands, STYP_TEXT, packed);
}

void DirIdata(const std::string& label, const std::string& operands) {
  InitialisedDataSection(label, ".idata", operands, STYP_DATA);
}

void DirIdataAcs(const std::string& label, const std::string& operands) {
  InitialisedDataSection(label, ".idata_acs", operands, STYP_DATA | STYP_ACCESS);
}

void DirUdata(const std::string& label, const std::string& operands) {
  SectionDirective(label, ".udata", operands, STYP_BSS);
}

void DirUdataAcs(const std::string& label, const std::string& operands) {
  SectionDirective(label, ".udata_acs", operands, STYP_BSS | STYP_ACCESS);
}

void DirUdataOvr(const std::string& label, const std::string& operands) {
  SectionDirective(label, ".udata_ovr", operands, STYP_BSS | STYP_OVERLAY);
}

void DirUdataShr(const std::string& label, const std::string& operands) {
  SectionDirective(label, ".udata_shr", operands, STYP_BSS | STYP_SHARED);
}

void DirAccessOvr(const std::string& label, const std::string& operands) {
  SectionDirective(label, ".access_ovr", operands, STYP_BSS | STYP_OVERLAY | STYP_ACCESS);
}

void DirExtern(const std::string&, const std::string& operands) {
  if (!Options.ObjectMode) ReportError(149);
  else DefineScopeList(operands, SymExtern);
}

void DirGlobal(const std::string&, const std::string& operands) {
  if (!Options.ObjectMode) ReportError(149);
  else DefineScopeList(operands, SymGlobal);
}

void DirBankisel(const std::string&, const std::string& operands) {
  // Message 312 is reported and nothing is emitted on kCoreBase12, on kCoreEnhanced, and on
  // kCoreMid14 with fewer than 3 banks.
  if (Run.CoreType == kCoreBase12 || Run.CoreType == kCoreEnhanced ||
      (Run.CoreType == kCoreMid14 && Run.Processor.BankCount < 3)) {
    ReportMessage(312);
    return;
  }
  // The relocation type is set before any word is emitted.
  Pass.PendingRelocType = RELOCT_IBANKSEL;
  SelectionWords(operands, 1, 0, [](int32_t v) { EmitIndirectBankSelect(v); });
}

void DirBanksel(const std::string&, const std::string& operands) {
  int32_t banks = Run.Processor.BankCount;
  if (banks <= 1) {
    ReportMessage(312);
    return;
  }
  Pass.PendingRelocType = RELOCT_BANKSEL;
  int placeholders = 1;
  // kCoreBase12, and kCoreMid14 with more than 2 banks, leave two placeholders. On the enhanced
  // core the placeholder is a MOVLB with operand 0; elsewhere it is 0.
  if (Run.CoreType == kCoreBase12 || (Run.CoreType == kCoreMid14 && banks > 2)) placeholders = 2;
  int32_t word = Run.CoreType == kCoreEnhanced ? buildWord(INST_MOVLB, Enh16, 0) : 0;
  SelectionWords(operands, placeholders, word, [banks](int32_t v) { EmitBankSelect(v, banks); });
}

void DirPagesel(const std::string&, const std::string& operands) {
  int32_t pages = 0;
  int relocType = RELOCT_PAGESEL_BITS;
  // RomLimit is the last address, so one is added; 64 bits keep the sum from overflowing. RomLimit
  // 0x1FFF gives 8192 words, which is 4 pages on kCoreMid14 and two placeholders.
  int64_t words = int64_t(Run.Processor.RomLimit) + 1;
  switch (Run.CoreType) {
    case kCoreBase12: pages = int32_t(words / 512); break;
    case kCoreMid14: pages = int32_t(words / 2048); break;
    case kCoreHigh16A: case kCoreHigh16B:
      pages = int32_t(words / 8192);
      relocType = RELOCT_PAGESEL_WREG;
      break;
    // One page, so PAGESEL on the enhanced core always ends with message 312.
    case kCoreEnhanced: pages = 1; break;
    default: pages = 0; break;
  }
  if (pages <= 1) {
    ReportMessage(312);
    return;
  }
  // The older 16-bit cores get message 316 and always two placeholders.
  if (IsOlder16Core(Run.CoreType)) ReportMessage(316);
  Pass.PendingRelocType = relocType;
  int placeholders = IsOlder16Core(Run.CoreType) || pages > 2 ? 2 : 1;
  SelectionWords(operands, placeholders, 0,
                 [pages](int32_t v) { EmitPageSelect(v, pages, false); });
}

void DirPageselw(const std::string&, const std::string& operands) {
  int32_t pages = 2;
  // On kCoreBase12 at least two 512-word pages are needed. RomLimit 0x3FF gives 2 pages and one
  // placeholder. Other cores count 2 pages and use two placeholders.
  if (Run.CoreType == kCoreBase12) {
    pages = int32_t((int64_t(Run.Processor.RomLimit) + 1) / 512);
    if (pages < 2) {
      ReportMessage(312);
      return;
    }
    ReportMessage(317);
    Pass.PendingRelocType = RELOCT_PAGESEL_BITS;
  } else {
    Pass.PendingRelocType = RELOCT_PAGESEL_WREG;
  }
  // On the enhanced core only the location is listed and no words are emitted, though the
  // relocation type was set.
  if (Run.CoreType == kCoreEnhanced) {
    ListLocation();
    return;
  }
  int placeholders = Run.CoreType == kCoreBase12 && pages <= 2 ? 1 : 2;
  SelectionWords(operands, placeholders, 0,
                 [pages](int32_t v) { EmitPageSelect(v, pages, true); });
}

void DirMaxram(const std::string&, const std::string& operands) {
  int32_t v = Evaluate(operands, false);
  // The lowest accepted value is the processor's BankLimit.
  if (!LimitInRange(v, Run.Processor.BankLimit, kRamAddressLimit)) return;
  // A repeat gives message 310 but still takes the new value.
  if (Pass.MaxRamAddress != -1) ReportMessage(310);
  Pass.MaxRamAddress = v;
  // Earlier __BADRAM marks are undone and the map starts over from this limit.
  SetAllRamValid();
  Pass.ListCodeText = "  " + Hex8(uint32_t(v));
}

void DirMaxrom(const std::string&, const std::string& operands) {
  int32_t v = Evaluate(operands, false);
  if (!LimitInRange(v, Run.Processor.ProcessorRomLimit, kRomAddressLimit)) return;
  if (Pass.MaxRomAddress != -1) ReportMessage(318);
  Pass.MaxRomAddress = v;
  // The processor's ROM limit is replaced, so later PAGESEL counts use it; earlier __BADROM ranges
  // are dropped.
  Run.Processor.RomLimit = v;
  ClearBadRomRanges();
  Pass.ListCodeText = "  " + Hex8(uint32_t(v));
}

void DirBadram(const std::string&, const std::string& operands) {
  BadRanges(operands, Pass.MaxRamAddress, "__MAXRAM must be used first", "greater than maximum RAM",
            [](int32_t a, int32_t b) {
              // Each address of the range is marked on its own, whereas __BADROM stores the whole
              // range at once.
              for (int32_t address = a; address <= b; ++address) MarkRamInvalid(address);
            });
}

void DirBadrom(const std::string&, const std::string& operands) {
  BadRanges(operands, Pass.MaxRomAddress, "__MAXROM must be used first", "greater than maximum ROM",
            [](int32_t a, int32_t b) { AddBadRomRange(a, b); });
}

}  // namespace brevik
