// __CONFIG, __FUSES and __IDLOCS. The location counter is saved, moved to the
// reserved address and restored, so these words never disturb the code around
// them. The enhanced core's configuration and ID locations are bytes: they are
// collected in a 16-byte buffer and leave as little-endian words once both bytes
// of a word are known.
#include <array>
#include <cstdint>
#include <string>

#include "assembler/CodWriter.h"
#include "assembler/Config.h"
#include "assembler/Diagnostics.h"
#include "assembler/DirectiveHandlers.h"
#include "assembler/Emit.h"
#include "assembler/Expr.h"
#include "assembler/Lister.h"
#include "assembler/NewTypes.h"
#include "assembler/ObjFile.h"
#include "assembler/ToolBox.h"
#include "objfile/Coff.h"

namespace brevik {

bool OldConfigUsed = false;
bool NewConfigUsed = false;

namespace {

constexpr uint32_t kAbsoluteCode = STYP_ABS | STYP_TEXT;

// One of the enhanced core's two byte buffers. Filled in pass 1, emptied in pass 2.
struct ByteBuffer {
  const char* SectionName;
  int AscendingError;
  std::array<uint8_t, 16> Bytes;
  std::array<bool, 16> Pending;
  int PendingCount;
  bool SectionOpen;
  int32_t LastPosition;  // even position of the last word emitted in object mode
  int64_t Window;        // address of the buffer's first byte, and ~0xF; -1 while none
};

ByteBuffer MakeBuffer(const char* name, int ascendingError) {
  ByteBuffer b{name, ascendingError, {}, {}, 0, false, -1, -1};
  b.Bytes.fill(0xFF);
  b.Pending.fill(false);
  return b;
}

ByteBuffer ConfigByteBuffer = MakeBuffer(".config", 174);
ByteBuffer IdlocsByteBuffer = MakeBuffer(".idlocs", 175);

bool NoProcessor() { return Run.CoreType == kCoreNone; }

void OpenAbsoluteCode(const char* name, uint32_t address) {
  CloseSection();
  OpenSection(name, address, kAbsoluteCode, false);
}

void CloseAbsoluteCode() {
  CloseSection();
  CurrentSection.Flags = 0;
}

uint32_t SectionAddressOf(uint32_t location) {
  return Run.CoreType == kCoreEnhanced ? location : location / 2;
}

// Emits one configuration or ID word with the stores' limits relaxed for it.
void EmitReservedWord(int32_t word) {
  SetConfigStoreActive(true);
  EmitWord(word);
  SetConfigStoreActive(false);
}

// A buffer holds the bytes of one 16-byte window; a byte of another window would
// land on a position already taken, so it is refused.
bool InBufferWindow(ByteBuffer& buffer, uint32_t address) {
  int64_t window = address & ~uint32_t(0xF);
  if (buffer.Window < 0) buffer.Window = window;
  return buffer.Window == window;
}

void RecordByte(ByteBuffer& buffer, uint32_t address, int32_t value) {
  size_t p = address & 0xF;
  if (buffer.PendingCount == 0 && Options.ObjectMode)
    OpenAbsoluteCode(buffer.SectionName, address & ~1u);
  buffer.Bytes[p] = uint8_t(value);
  buffer.Pending[p] = true;
  ++buffer.PendingCount;
}

// Pass 2: the byte takes its pass-2 value (a symbol defined later is known now)
// and its word leaves once its partner byte is no longer pending.
void EmitByte(ByteBuffer& buffer, uint32_t address, int32_t value) {
  size_t p = address & 0xF;
  if (!buffer.SectionOpen && Options.ObjectMode) {
    buffer.SectionOpen = true;
    OpenAbsoluteCode(buffer.SectionName, address & ~1u);
  }
  buffer.Bytes[p] = uint8_t(value);
  if (buffer.Pending[p] && buffer.PendingCount > 0) {
    buffer.Pending[p] = false;
    --buffer.PendingCount;
  }
  size_t e = p & ~size_t(1);
  if (buffer.PendingCount != 0 && (buffer.Pending[e] || buffer.Pending[e + 1])) return;
  int32_t word = buffer.Bytes[e + 1] * 256 + buffer.Bytes[e];
  Pass.LocationCounter = address & ~1u;
  ListLocation();
  if (Options.ObjectMode) {
    if (buffer.LastPosition != -1 && int32_t(e) > buffer.LastPosition) {
      uint32_t location = Pass.LocationCounter;
      Pass.LocationCounter -= uint32_t(int32_t(e) - buffer.LastPosition - 2);
      for (int32_t skipped = buffer.LastPosition + 2; skipped < int32_t(e); skipped += 2)
        EmitReservedWord(0xFFFF);
      Pass.LocationCounter = location;
    } else if (buffer.LastPosition != -1) {
      ReportError(buffer.AscendingError);
    }
  }
  EmitReservedWord(word);
  buffer.LastPosition = int32_t(e);
  if (buffer.PendingCount == 0 && Options.ObjectMode) CloseAbsoluteCode();
}

void TakeByte(ByteBuffer& buffer, uint32_t address, int32_t value) {
  if (Run.InPassOne) RecordByte(buffer, address, value);
  else EmitByte(buffer, address, value);
}

// The address and value fields of an "address, value" operand.
void SplitAddressValue(const std::string& operands, std::string& address, std::string& value) {
  size_t pos = 1;
  address = NextFieldQuoted(operands, pos, ",");
  value = pos <= operands.size() ? operands.substr(pos) : std::string();
}

void EnhancedConfigByte(const std::string& operands) {
  ReportWarning(230);
  std::string addressText, valueText;
  SplitAddressValue(operands, addressText, valueText);
  int32_t address = Evaluate(addressText, false);
  if (address < 0x300000 || address > 0x3FFFFF ||
      !InBufferWindow(ConfigByteBuffer, uint32_t(address))) {
    ReportError(126, "not a valid config register address");
    return;
  }
  int32_t value = Evaluate(valueText, false);
  TakeByte(ConfigByteBuffer, uint32_t(address), value);
}

// Where __CONFIG puts the word of the older 16-bit cores.
constexpr uint32_t kOlder16ConfigLocation = 0x1FC00;

}  // namespace

void ResetConfigState() {
  ConfigByteBuffer = MakeBuffer(".config", 174);
  IdlocsByteBuffer = MakeBuffer(".idlocs", 175);
  OldConfigUsed = false;
  NewConfigUsed = false;
  ResetConfigSettings();
}

void DirConfigWord(const std::string&, const std::string& operands) {
  if (!Run.InPassOne) OldConfigUsed = true;
  if (NoProcessor()) return ReportError(131);
  if (NewConfigUsed) return ReportError(177);
  if (Run.Processor.ConfigDirectiveOnly)
    return ReportError(178, "__CONFIG is not supported for the \"" + Run.Processor.ProcessorName +
                                "\".  Use CONFIG directive.");
  int core = Run.CoreType;
  if (IsOlder16Core(core) && !Options.ObjectMode && !HexFormatHolds(kOlder16ConfigLocation))
    return ReportError(133);
  uint32_t saved = Pass.LocationCounter;
  if (core == kCoreEnhanced) {
    EnhancedConfigByte(operands);
    Pass.LocationCounter = saved;
    return;
  }
  std::string valueText = operands;
  const char* sectionName = ".config";
  uint32_t location = saved;
  if (core == kCoreBase12) {
    location = 0x1FFE;
  } else if (core == kCoreMid14 && Run.Processor.ConfigNeedsAddress) {
    std::string addressText;
    SplitAddressValue(operands, addressText, valueText);
    int32_t address = Evaluate(addressText, false);
    if (address != 0x2007 && address != 0x2008)
      return ReportError(126, "not a valid config register address");
    location = 2 * uint32_t(address);
    sectionName = address == 0x2007 ? ".config1" : ".config2";
  } else if (core == kCoreMid14) {
    location = 0x400E;
  } else if (IsOlder16Core(core)) {
    location = kOlder16ConfigLocation;
  }
  int32_t value = Evaluate(valueText, false);
  Pass.LocationCounter = location;
  ListLocation();
  if (Options.ObjectMode) {
    Pass.LocationCounter = saved;
    OpenAbsoluteCode(sectionName, SectionAddressOf(location));
    Pass.LocationCounter = location;
  }
  EmitReservedWord(value);
  if (Options.ObjectMode) CloseAbsoluteCode();
  Pass.LocationCounter = saved;
}

void DirIdlocs(const std::string&, const std::string& operands) {
  if (NoProcessor()) return ReportError(131);
  int core = Run.CoreType;
  if (IsOlder16Core(core)) return ReportError(123, "Not valid for this processor");
  uint32_t saved = Pass.LocationCounter;
  if (core == kCoreEnhanced) {
    std::string addressText, valueText;
    SplitAddressValue(operands, addressText, valueText);
    int32_t address = Evaluate(addressText, false);
    if (address < 0x200000 || address > 0x200007) return ReportError(126, "not a valid ID location");
    int32_t value = Evaluate(valueText, false);
    if (value < 0 || value > 255) ReportMessage(304, Hex4(uint32_t(value) & 0xFFFF));
    TakeByte(IdlocsByteBuffer, uint32_t(address), value & 0xFF);
    Pass.LocationCounter = saved;
    return;
  }
  int32_t value = Evaluate(operands, false);
  if (value < 0 || value > 0xFFFF) {
    value &= 0xFFFF;
    ReportMessage(304, Hex4(uint32_t(value)));
  }
  uint32_t location = saved;
  if (core == kCoreBase12) location = 2 * (uint32_t(Run.Processor.RomLimit) + 1);
  else if (core == kCoreMid14) location = 0x4000;
  Pass.LocationCounter = location;
  ListLocation();
  if (Options.ObjectMode) {
    Pass.LocationCounter = saved;
    OpenAbsoluteCode(".idlocs", SectionAddressOf(location));
    Pass.LocationCounter = location;
  }
  for (int shift = 12; shift >= 0; shift -= 4) EmitReservedWord((value >> shift) & 0xF);
  if (Options.ObjectMode) CloseAbsoluteCode();
  Pass.LocationCounter = saved;
}

}  // namespace brevik
