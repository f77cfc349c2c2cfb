// The constant-block and data directives: CBLOCK/ENDC, DB, DW/DATA, DA, DE, DT,
// FILL and RES. Data items are packed two bytes to a program word unless the
// core or the section keeps bytes apart.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "assembler/CodWriter.h"
#include "assembler/CoreOps.h"
#include "assembler/CoreTables.h"
#include "assembler/Diagnostics.h"
#include "assembler/DirectiveHandlers.h"
#include "assembler/Emit.h"
#include "assembler/Expr.h"
#include "assembler/Lister.h"
#include "assembler/NewTypes.h"
#include "assembler/ObjFile.h"
#include "assembler/SymTab.h"
#include "assembler/ToolBox.h"
#include "objfile/RelocType.h"

namespace brevik {

namespace {

constexpr uint32_t kSectionDataFlag = 0x0040;  // STYP_DATA
constexpr int64_t kRamLocations = 4096;  // the most registers __MAXRAM allows

// The value the next CBLOCK name receives; not pass state: it carries over from
// one CBLOCK to the next and from pass 1 to pass 2, and starts at 0 per assembly.
int32_t CblockCounter = 0;

enum class DataMode { Bytes, Words, WordPerByte };

// One data statement: the packing rule, the byte waiting for its partner and
// the position of the next byte for byte-addressed relocations.
class DataPacker {
 public:
  DataPacker(DataMode mode, int32_t prefix, bool sevenBit)
      : fMode(mode), fPrefix(prefix), fSevenBit(sevenBit) {
    bool objectSection = Options.ObjectMode && CurrentSection.Open;
    fPacking = Run.CoreType != kCoreEeprom8 &&
               !(objectSection && (CurrentSection.Flags & kSectionDataFlag)) &&
               !(objectSection && CurrentSection.Packed);
  }

  bool Packing() const { return fPacking; }
  DataMode Mode() const { return fMode; }
  int32_t Prefix() const { return fPrefix; }
  bool Waiting() const { return fWaiting; }
  void DropWaiting() { fWaiting = false; }

  void FlushWord(int32_t word) {
    if (!fPacking && fMode != DataMode::WordPerByte && Run.CoreType != kCoreEeprom8) {
      EmitByte(uint8_t(word & 0xFF));
      if (fMode == DataMode::Words) EmitByte(uint8_t((word >> 8) & 0xFF));
    } else {
      EmitWord(word);
    }
    Pass.FirstByteRelocatable = false;
  }

  void PackByte(uint8_t byte) {
    if (!fPacking) {
      FlushWord(byte);
      return;
    }
    if (!fWaiting) {
      fWaiting = true;
      fWaitingByte = byte;
      Pass.FirstByteRelocatable = Pass.OperandRelocatable;
      return;
    }
    int32_t word;
    if (fSevenBit) word = fWaitingByte * 128 + (byte & 0x7F);
    else if (Run.CoreType == kCoreEnhanced) word = byte * 256 + fWaitingByte;
    else word = fWaitingByte * 256 + byte;
    fWaiting = false;
    FlushWord(word);
  }

  // The byte that gets the next value, for the relocation it may record.
  void MarkNextByte() {
    if (Pass.DataInCode) DataByteLocation = fByteStart + fBytesPacked;
  }
  void CountByte() { ++fBytesPacked; }
  void StartByteAddressing() { fByteStart = Pass.LocationCounter; }

 private:
  void EmitByte(uint8_t byte) {
    EmitDataByte(byte);
    if (Run.CoreType == kCoreEnhanced) --Pass.LocationCounter;
  }

  DataMode fMode;
  int32_t fPrefix;
  bool fSevenBit;
  bool fPacking = true;
  bool fWaiting = false;
  uint8_t fWaitingByte = 0;
  uint32_t fByteStart = 0;
  uint32_t fBytesPacked = 0;
};

void PutByteValue(DataPacker& packer, int32_t value) {
  packer.CountByte();
  if (packer.Mode() == DataMode::WordPerByte)
    packer.FlushWord(packer.Prefix() + (value & 0xFF));
  else
    packer.PackByte(uint8_t(value & 0xFF));
}

// The value of the escape that starts at text[i] (after the backslash); `i`
// moves past it.
int32_t StringEscape(const std::string& text, size_t& i) {
  if (i >= text.size()) {
    ReportError(107);
    return 0;
  }
  char c = text[i];
  auto digitsFrom = [&text](size_t start, size_t most, bool hex) {
    size_t n = 0;
    while (n < most && start + n < text.size() &&
           (hex ? std::isxdigit(static_cast<unsigned char>(text[start + n])) != 0
                : text[start + n] >= '0' && text[start + n] <= '7'))
      ++n;
    return text.substr(start, n);
  };
  if (c == 'x' || c == 'X') {
    std::string digits = digitsFrom(i + 1, 2, true);
    i += 1 + digits.size();
    return int32_t(HexValue(digits));
  }
  if (c >= '0' && c <= '7') {
    std::string digits = digitsFrom(i, 3, false);
    i += digits.size();
    return int32_t(OctalValue(digits));
  }
  ++i;
  return EscapeChar(c);
}

// A quoted string item starting at operands[pos] (0-based, the quote); returns
// the position after its closing quote.
size_t PutString(DataPacker& packer, const std::string& operands, size_t pos) {
  size_t close = SkipQuoted(operands, pos + 1);  // 1-based
  std::string text;
  if (close > operands.size()) {
    ReportWarning(209);
    text = operands.substr(pos + 1);
  } else {
    text = operands.substr(pos + 1, close - 1 - (pos + 1));
  }
  if (packer.Mode() == DataMode::Words) packer.DropWaiting();
  for (size_t i = 0; i < text.size();) {
    int32_t v;
    if (text[i] == '\\') {
      ++i;
      v = StringEscape(text, i);
    } else {
      v = uint8_t(text[i++]);
    }
    CheckRangeWarning(v, 0, 255);
    packer.MarkNextByte();
    PutByteValue(packer, v);
  }
  if (packer.Mode() == DataMode::Words && packer.Waiting()) PutByteValue(packer, 0);
  return close > operands.size() ? operands.size() : close;
}

// The item at `pos` (0-based) up to the next comma, blanks trimmed; `pos` moves
// past the comma. An item without quotes is a view into `operands`; one with
// quotes is read by the field reader, which passes over quoted commas.
std::string_view NextDataItem(const std::string& operands, size_t& pos, std::string& buffer) {
  size_t end = pos;
  while (end < operands.size() && operands[end] != ',' && operands[end] != '\'' && operands[end] != '"')
    ++end;
  if (end < operands.size() && operands[end] != ',') {
    size_t field = pos + 1;
    buffer = NextFieldQuoted(operands, field, ",");
    pos = field - 1;
    return buffer;
  }
  const std::string_view item =
      TrimmedView(std::string_view(operands).substr(pos, end - pos)).substr(0, size_t(kMaxLine));
  pos = end < operands.size() ? end + 1 : operands.size();
  return item;
}

void EmitDataList(const std::string& operands, DataMode mode, int32_t prefix, bool sevenBit) {
  int relocType = mode == DataMode::Words ? RELOCT_ALL : RELOCT_LOW;
  if (mode == DataMode::WordPerByte && prefix == 0) relocType = RELOCT_ALL;
  DataPacker packer(mode, prefix, sevenBit);
  if (mode == DataMode::Bytes && Options.ObjectMode && CurrentSection.Open &&
      (CurrentSection.Flags & kSectionCodeFlag)) {
    Pass.DataInCode = true;
    packer.StartByteAddressing();
  }
  ListLocation();
  int32_t limit = (mode == DataMode::Words && Run.CoreType != kCoreEeprom8) ? 0xFFFF : 0xFF;
  size_t pos = 0;
  std::string buffer;  // an item with quotes
  // As with instructions, pass one of an absolute assembly needs only the size of
  // the data, which the items' values never change.
  OperandValuesUnused = Run.InPassOne && !Options.ObjectMode;
  while (pos < operands.size()) {
    while (pos < operands.size() && (operands[pos] == ' ' || operands[pos] == '\t')) ++pos;
    if (pos >= operands.size()) break;
    Pass.PendingRelocType = relocType;
    Pass.OperandRelocatable = false;
    if (operands[pos] == '"') {
      pos = PutString(packer, operands, pos);
      while (pos < operands.size() && (operands[pos] == ' ' || operands[pos] == '\t')) ++pos;
      if (pos < operands.size() && operands[pos] == ',') ++pos;
      continue;
    }
    const std::string_view item = NextDataItem(operands, pos, buffer);
    packer.MarkNextByte();
    int32_t v = Evaluate(item, true);
    bool relocated = Pass.RelocationRecorded;
    Pass.OperandRelocatable = relocated;
    if (!relocated) CheckRangeWarning(v, -(limit + 1) / 2, limit);
    if (mode == DataMode::Words) {
      packer.CountByte();
      packer.CountByte();
      packer.FlushWord(v);
    } else {
      PutByteValue(packer, v);
    }
  }
  OperandValuesUnused = false;
  if (mode == DataMode::Bytes && packer.Packing() && packer.Waiting()) {
    Pass.OperandRelocatable = false;
    packer.PackByte(0);
  }
  Pass.OperandRelocatable = false;
  Pass.FirstByteRelocatable = false;
  if (!operands.empty() && operands.back() == ',') ReportWarning(210);
  Pass.DataInCode = false;
}

// The steps every data directive begins with; false without a processor.
bool StartDataDirective(const std::string& label) {
  if (!label.empty()) Run.Symbols.DefineLabelHere(label);
  if (Run.CoreType == kCoreNone) {
    ReportError(131);
    return false;
  }
  return true;
}

// The erased program word that RES fills a code section with.
int32_t ErasedWord() {
  switch (Run.CoreType) {
    case kCoreBase12: return 0x0FFF;
    case kCoreMid14: return 0x3FFF;
    case kCoreEeprom8: return 0xFF;
    default: return 0xFFFF;
  }
}

// Program locations the device has room for: a count beyond it can only be a
// mistake, and would otherwise run for billions of words.
int64_t RoomInProgramMemory() {
  int64_t units = int64_t(Run.Processor.RomLimit) + 1;
  return units < 1 ? 1 : units;
}

// Error 161 for a negative repeat count of FILL or RES, Error 126 for one beyond
// this memory; a count of 0 places nothing and is no error.
bool CountInRange(int32_t count, int64_t room, const std::string& countText) {
  if (count < 0) {
    ReportError(161, countText);
    return false;
  }
  if (count <= room) return true;
  CheckRange(count, 0, int32_t(room));
  return false;
}

void FillWithInstruction(std::string value, int32_t count) {
  value.erase(0, 1);
  if (!value.empty() && value.back() == ')') value.pop_back();
  else ReportWarning(214);
  value = TrimBlanks(value);
  size_t blank = value.find_first_of(" \t");
  std::string mnemonic = value.substr(0, blank);
  std::string operands = blank == std::string::npos ? "" : TrimBlanks(value.substr(blank));
  int index = FindInstruction(mnemonic);
  if (index == 0) {
    ReportError(122, mnemonic);
    return;
  }
  int rule = InstructionOperandRule(index);
  if (rule == NoOperands && !operands.empty()) {
    ReportError(127, operands);
    return;
  }
  if (rule == OperandsRequired && operands.empty()) {
    ReportError(128);
    return;
  }
  std::string location = Pass.ListCodeText;
  for (int32_t i = 0; i < count; ++i) {
    DoInstruction(index, operands);
    if (i == 0) location = Pass.ListCodeText.substr(0, location.size() + 5);
  }
  Pass.ListCodeText = location;
}

void FillWithValue(const std::string& value, int32_t count) {
  if (count == 0) return;
  Pass.PendingRelocType = RELOCT_ALL;
  int32_t first = Evaluate(value, true);
  Pass.OperandRelocatable = Pass.RelocationRecorded;
  EmitWord(first);
  Pass.OperandRelocatable = false;
  for (int32_t i = 1; i < count && !Run.AbortAssembly; ++i) {
    Pass.PendingRelocType = RELOCT_ALL;
    StoreCodeWord(uint32_t(TruncateToCore(Evaluate(value, true))));
  }
}

}  // namespace

void ResetDataDirectives() { CblockCounter = 0; }

void DirCblock(const std::string&, const std::string& operands) {
  if (!operands.empty()) {
    CblockCounter = Evaluate(operands, false);
  } else if (Pass.FirstCblock) {
    ReportMessage(313);
    CblockCounter = 0;
  }
  Pass.InCblock = true;
  Pass.FirstCblock = false;
}

void DirEndc(const std::string&, const std::string& operands) {
  if (!operands.empty()) ReportError(127, operands);
  if (!Pass.InCblock) ReportError(144);
  Pass.InCblock = false;
}

void CblockLine(const std::string& statement) {
  size_t start = statement.find_first_not_of(" \t");
  if (start == std::string::npos) return;
  std::string word = platform::upperCase(statement.substr(start, 4));
  if (word == "ENDC" && (statement.size() == start + 4 || statement[start + 4] == ' ' ||
                         statement[start + 4] == '\t')) {
    if (start == 0) ReportWarning(205, "ENDC");
    DirEndc("", TrimBlanks(statement.substr(start + 4)));
    return;
  }
  Pass.ListCodeText.clear();
  bool first = true;
  size_t pos = 1;
  while (pos <= statement.size()) {
    std::string name = NextField(statement, pos, ",:");
    bool increment = pos >= 2 && pos - 2 < statement.size() && statement[pos - 2] == ':';
    int32_t step = 1;
    if (increment) step = Evaluate(NextField(statement, pos, ","), false);
    if (name.empty()) {
      ReportError(128);
      continue;
    }
    Run.Symbols.Define(name, SymConstant, CblockCounter);
    if (first) Pass.ListCodeText = "  " + Hex8(uint32_t(CblockCounter));
    first = false;
    CblockCounter = int32_t(uint32_t(CblockCounter) + uint32_t(step));
  }
  std::string trimmed = TrimRightBlanks(statement);
  if (!trimmed.empty() && trimmed.back() == ',') ReportWarning(210);
}

void DirDb(const std::string& label, const std::string& operands) {
  if (StartDataDirective(label)) EmitDataList(operands, DataMode::Bytes, 0, false);
}

void DirDw(const std::string& label, const std::string& operands) {
  if (!StartDataDirective(label)) return;
  EmitDataList(operands, Run.CoreType == kCoreEeprom8 ? DataMode::Bytes : DataMode::Words, 0, false);
}

void DirDa(const std::string& label, const std::string& operands) {
  if (!StartDataDirective(label)) return;
  EmitDataList(operands, Run.CoreType == kCoreEeprom8 ? DataMode::Bytes : DataMode::Words, 0,
               Run.CoreType == kCoreMid14);
}

void DirDe(const std::string& label, const std::string& operands) {
  if (!StartDataDirective(label)) return;
  EmitDataList(operands, Run.CoreType == kCoreEnhanced ? DataMode::Bytes : DataMode::WordPerByte, 0,
               false);
}

// The EEPROM pseudo-devices have no RETLW, so DT is refused there.
void DirDt(const std::string& label, const std::string& operands) {
  if (!StartDataDirective(label)) return;
  int retlw = FindInstruction("RETLW");
  if (retlw == 0) {
    ReportError(123, "DT");
    return;
  }
  int32_t opcode = InstructionTableOf(Run.CoreType)[size_t(retlw - 1)].Opcode;
  EmitDataList(operands, DataMode::WordPerByte, opcode, false);
}

void DirFill(const std::string& label, const std::string& operands) {
  if (!StartDataDirective(label)) return;
  ListLocation();
  size_t pos = 1;
  std::string value = NextFieldParens(operands, pos, ",");
  std::string countText = pos <= operands.size() ? TrimBlanks(operands.substr(pos - 1)) : "";
  if (value.empty() || countText.empty()) {
    ReportError(128);
    return;
  }
  int32_t count = Evaluate(countText, false);
  if (Run.CoreType == kCoreEnhanced) {
    // The words still go out, so that the code after the FILL keeps its place.
    if (count % 2 != 0) ReportError(159);
    count /= 2;
  }
  int64_t room = RoomInProgramMemory();
  if (Run.CoreType == kCoreEnhanced) room /= 2;
  if (!CountInRange(count, room, countText)) return;
  if (value[0] == '(') FillWithInstruction(value, count);
  else FillWithValue(value, count);
}

void DirRes(const std::string& label, const std::string& operands) {
  ListLocation();
  if (!label.empty()) Run.Symbols.DefineLabelHere(label);
  if (operands.empty()) {
    ReportError(128);
    return;
  }
  int32_t count = Evaluate(operands, false);
  if (!CountInRange(count, std::max<int64_t>(RoomInProgramMemory(), kRamLocations), operands)) return;
  bool objectSection = Options.ObjectMode && CurrentSection.Open;
  bool code = objectSection && (CurrentSection.Flags & kSectionCodeFlag);
  if (code) {
    if (Run.CoreType == kCoreEnhanced) {
      if (count % 2 != 0) ReportError(158);
      count /= 2;
    }
    for (int32_t i = 0; i < count; ++i) EmitWord(ErasedWord());
  } else if (objectSection && (CurrentSection.Flags & kSectionDataFlag)) {
    for (int32_t i = 0; i < count; ++i) EmitDataByte(0);
  } else {
    // A location holds one byte on these two cores, one word's byte on the others.
    uint32_t step = Run.CoreType == kCoreEnhanced || Run.CoreType == kCoreEeprom8 ? 1 : 2;
    Pass.LocationCounter += step * uint32_t(count);
  }
}

}  // namespace brevik
