// Processor selection: a row of the processor table sets the core, its tables and
// limits, the processor symbol and the object file's processor header.
#include "assembler/ProcTable.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string_view>

#include "assembler/CodWriter.h"
#include "assembler/CoreTables.h"
#include "assembler/Diagnostics.h"
#include "assembler/DirectiveHandlers.h"
#include "assembler/NewTypes.h"
#include "assembler/ObjFile.h"
#include "assembler/SymTab.h"
#include "assembler/ToolBox.h"

namespace brevik {
namespace {

// Upper-cased, the brand prefix removed when more than it is given.
std::string BareName(const std::string& name) {
  std::string upper = platform::upperCase(name);
  size_t prefix = std::strlen(kBrandPrefix);
  if (upper.size() > prefix && upper.compare(0, prefix, kBrandPrefix) == 0) upper.erase(0, prefix);
  return upper;
}

int ProgramWordWidth(int coreType) {
  switch (coreType) {
    case kCoreBase12: return 12;
    case kCoreMid14: return 14;
    case kCoreHigh16A:
    case kCoreHigh16B:
    case kCoreEeprom16: return 16;
    default: return 8;
  }
}

// The devices whose LFSR instruction has an erratum.
bool LfsrErratum(uint32_t processorCode) {
  return processorCode == 0x8242 || processorCode == 0x8252 || processorCode == 0x8442 ||
         processorCode == 0x8452;
}

}  // namespace

std::span<const ProcessorEntry> ProcessorTable() { return kProcessorTable; }

namespace {

struct NamedRow {
  char Name[sizeof(ProcessorEntry::name)];
  uint16_t Row;
};

// The table's names (unique: the device list checks it) in byte order, each
// with its row: a selection reads a few of them instead of every row's.
constexpr std::array<NamedRow, kProcessorCount> kByName = [] {
  std::array<NamedRow, kProcessorCount> rows{};
  for (size_t i = 0; i < rows.size(); ++i) {
    std::copy(std::begin(kProcessorTable[i].name), std::end(kProcessorTable[i].name), rows[i].Name);
    rows[i].Row = uint16_t(i);
  }
  std::sort(rows.begin(), rows.end(), [](const NamedRow& a, const NamedRow& b) {
    return std::string_view(a.Name) < std::string_view(b.Name);
  });
  return rows;
}();
static_assert(kProcessorCount <= 0xFFFF, "a row number fits its field");

}  // namespace

const ProcessorEntry* FindProcessor(const std::string& name) {
  const std::string_view key = name;
  auto before = [](const NamedRow& row, std::string_view k) { return std::string_view(row.Name) < k; };
  auto found = std::lower_bound(kByName.begin(), kByName.end(), key, before);
  if (found == kByName.end() || std::string_view(found->Name) != key) return nullptr;
  return &kProcessorTable[found->Row];
}

bool IsGenericProcessor(const ProcessorEntry& row) {
  for (const char* generic : {"BASE12", "MID14", "HIGH16", "ENH16"})
    if (std::strcmp(row.name, generic) == 0) return true;
  return false;
}

// A selection that fails changes nothing, the COD file's processor name included.
int SelectProcessor(const std::string& name) {
  if (Run.CoreType != kCoreNone) ReportWarning(223);
  std::string bare = BareName(name);
  const ProcessorEntry* row = FindProcessor(bare);
  if (!row) return 0;
  if (Run.CoreType != kCoreNone && Run.CoreType != row->coreType) return -1;

  SetCodProcessor(bare.substr(0, 8));
  Run.Symbols.Define("__" + bare, SymVarLabel, 1);
  ProcessorState& p = Run.Processor;
  p.ProcessorName = bare;
  Run.CoreType = row->coreType;
  p.ConfigDirectiveOnly = row->configOnly != 0;
  p.RomLimit = int32_t(row->highestProgramAddress);
  p.ProcessorRomLimit = p.RomLimit;
  p.BankLimit = int32_t(row->bankRegisterLimit);
  p.BankCount = row->bankCount;
  p.EepromBase = row->coreType == kCoreEnhanced ? 0xF00000 : 0x2100;
  p.EepromLimit = int32_t(row->dataEepromLimit);
  Run.AccessBankLimit = row->accessBankLimit;
  SelectCore(row->coreType);
  bool generic = IsGenericProcessor(*row);
  p.GenericEnhanced = bare == "ENH16";
  p.ExtendedCapable = row->extendedCapable != 0;
  p.LfsrErrataDevice = LfsrErratum(row->processorCode);
  SetProcessorHeader(uint16_t(row->processorCode), ProgramWordWidth(row->coreType), 8, generic);
  p.ConfigNeedsAddress = row->configAddressOperand != 0;
  return 1;
}

void DirProcessor(const std::string&, const std::string& operands) {
  if (Options.ProcessorFromCommandLine) {
    if (Run.Processor.ProcessorName.find(BareName(operands)) == std::string::npos)
      ReportWarning(215);
    return;
  }
  int result = SelectProcessor(operands);
  if (result == 0)
    ReportError(132, operands);
  else if (result == -1)
    ReportError(130);
}

}  // namespace brevik
