// Sections of the object file and what fills them in pass 2: raw data bytes,
// relocation entries and line-number entries. Pass 1 creates the sections; pass 2
// finds them again by position, so both passes must open them in the same order.
#include "assembler/Diagnostics.h"
#include "assembler/NewTypes.h"
#include "assembler/ObjFile.h"
#include "assembler/ObjFileInternal.h"
#include "assembler/SymTab.h"

namespace brevik {

uint32_t DataByteLocation = 0;

namespace {

bool IsByteAddressedCore() {
  return Run.CoreType == kCoreEeprom8 || Run.CoreType == kCoreEeprom16 ||
         Run.CoreType == kCoreEnhanced;
}

uint32_t LocationInAddressUnits() {
  return Run.Processor.AddressingMode == 1 ? Pass.LocationCounter / 2 : Pass.LocationCounter;
}

// Byte offset of a code location from the start of its section.
uint32_t CodeOffset(uint32_t location, const scnhdr& header) {
  return Run.Processor.AddressingMode == 2 ? location - header.s_paddr
                                           : location - 2 * header.s_paddr;
}

void MakeCurrent(int index) {
  Writer.Current = index;
  if (index < 0) {
    CurrentSection.Open = false;
    CurrentSection.Number = 0;
    CurrentSection.Name.clear();
    CurrentSection.Packed = false;
    return;
  }
  const ObjectSection& section = Writer.Sections[size_t(index)];
  CurrentSection.Open = true;
  CurrentSection.Number = section.Number;
  CurrentSection.Name = section.Name;
  CurrentSection.Packed = section.Packed;
}

int FindSection(const std::string& name) {
  for (int i = 0; i <= Writer.Current && i < int(Writer.Sections.size()); ++i)
    if (Writer.Sections[size_t(i)].Name == name) return i;
  return -1;
}

void CreateSection(const std::string& name, uint32_t address, uint32_t flags, bool packed) {
  ObjectSection section;
  section.Number = int32_t(Writer.Sections.size() + 1);
  section.Name = name;
  section.Packed = packed;
  EncodeObjectName(name, section.Header);
  section.Header.s_paddr = address;
  section.Header.s_vaddr = address;
  section.Header.s_flags = flags;
  Writer.Sections.push_back(section);
  int index = int(Writer.Sections.size()) - 1;
  Writer.LastInOrder = index;
  MakeCurrent(index);
  Writer.Sections[size_t(index)].SymbolIndex = AddObjectSymbol(name, SymSegment, int32_t(address));
}

// Pass 2 meets the sections in pass 1's order; the next one starts its data,
// relocations and line numbers where the parts stand now.
void ResumeNextSection(const std::string& name) {
  int next = Writer.LastInOrder + 1;
  if (next >= int(Writer.Sections.size())) {
    // Conditional assembly opened a section here that pass 1 never saw. The error
    // keeps the module from being written; what follows has no section.
    ReportError(154, "section " + name);
    MakeCurrent(-1);
    return;
  }
  Writer.LastInOrder = next;
  MakeCurrent(next);
  scnhdr& header = Writer.Sections[size_t(next)].Header;
  if (!(header.s_flags & STYP_BSS)) header.s_scnptr = uint32_t(Writer.Content.size());
  header.s_relptr = uint32_t(Writer.Relocations.size() * RELSZ);
  header.s_lnnoptr = uint32_t(Writer.LineNumbers.size() * LINESZ);
}

void AppendRelocation(ObjectSection& section, uint32_t address, int32_t symbol, int16_t offset,
                      int type) {
  reloc entry{};
  entry.r_vaddr = address;
  entry.r_symndx = uint32_t(symbol);
  entry.r_offset = offset;
  entry.r_type = uint16_t(type);
  Writer.Relocations.push_back(entry);
  ++section.Header.s_nreloc;
}

// The relocation type of the second word of an enhanced-core two-word instruction.
int SecondWordRelocType(int type) {
  switch (type) {
    case RELOCT_CALL:
    case RELOCT_GOTO:
      return RELOCT_CALL2;
    case RELOCT_LFSR1:
      return RELOCT_LFSR2;
    case RELOCT_SCNEND_LFSR1:
      return RELOCT_SCNEND_LFSR2;
    default:
      return 0;
  }
}

}  // namespace

void ResetObjectPass() {
  MakeCurrent(-1);
  Writer.LastInOrder = -1;
  Writer.OverlayCarry = 0;
  CurrentSection.Flags = 0;
  DataByteLocation = 0;
  // Pass 2 stores about what pass 1 counted: room for it at once, rather than
  // copies of tables that grow to tens of megabytes on a large program.
  if (!Run.InPassOne) {
    Writer.Content.reserve(Writer.PassOneCounts.Bytes);
    Writer.Relocations.reserve(Writer.PassOneCounts.Relocations);
    Writer.LineNumbers.reserve(Writer.PassOneCounts.LineRecords);
  }
}

void OpenSection(const std::string& name, uint32_t address, uint32_t flags, bool packed) {
  Writer.OverlayCarry = 0;
  CurrentSection.Flags = flags;
  Writer.LastInOrder = Writer.Current;
  bool lookup = Writer.Current >= 0 || Writer.Sections.empty();
  int found = lookup ? FindSection(name) : -1;
  if (found >= 0) {
    if (flags & STYP_OVERLAY) MakeCurrent(found);
    const scnhdr& header = Writer.Sections[size_t(found)].Header;
    if (!(flags & STYP_OVERLAY) || flags != header.s_flags) {
      ReportError(154, "section " + name);
    } else {
      Writer.OverlayCarry = header.s_size;
      if (address != header.s_paddr) ReportError(155);
    }
    return;
  }
  if (Run.InPassOne) CreateSection(name, address, flags, packed);
  else ResumeNextSection(name);
}

void CloseSection() {
  ObjectSection* section = CurrentObjectSection();
  if (!section || CurrentSection.Flags == 0) return;
  scnhdr& header = section->Header;
  if (header.s_flags & STYP_TEXT) {
    header.s_size = CodeOffset(Pass.LocationCounter, header);
  } else {
    header.s_size = LocationInAddressUnits() - header.s_paddr;
    if ((header.s_flags & STYP_OVERLAY) && header.s_size < Writer.OverlayCarry)
      header.s_size = Writer.OverlayCarry;
  }
  MakeCurrent(Writer.LastInOrder);
}

bool AddRelocation(int32_t objectSymbolIndex, int32_t offset) {
  ObjectSection* section = CurrentObjectSection();
  if (!section) return false;
  if (Run.InPassOne) {
    ++Writer.PassOneCounts.Relocations;
    return false;
  }
  if (objectSymbolIndex < 0 || size_t(objectSymbolIndex) >= Writer.Symbols.size()) return false;
  // The addend field is signed 16 bits: a larger one would be cut silently.
  if (offset < INT16_MIN || offset > INT16_MAX) return false;
  const scnhdr& header = section->Header;
  uint32_t address;
  if (header.s_flags & STYP_TEXT) {
    uint32_t location = Pass.LocationCounter;
    // Data bytes packed into a word go high byte first, and words are stored low
    // byte first, so a byte lies at its position with the lowest bit inverted.
    if (Pass.DataInCode)
      location = IsByteAddressedCore() ? DataByteLocation : DataByteLocation ^ 1u;
    address = CodeOffset(location, header);
  } else {
    address = LocationInAddressUnits() - header.s_paddr;
  }
  int type = Pass.PendingRelocType;
  AppendRelocation(*section, address, objectSymbolIndex, int16_t(offset), type);
  if (Run.CoreType == kCoreEnhanced) {
    if (int second = SecondWordRelocType(type))
      AppendRelocation(*section, address + 2, objectSymbolIndex, int16_t(offset), second);
  }
  return true;
}

void StoreObjectByte(uint8_t byte) {
  if (Run.InPassOne || !CurrentObjectSection()) return;
  Writer.Content.push_back(byte);
}

void StoreObjectBytes(uint8_t first, uint8_t second, int count) {
  if (Run.InPassOne || !CurrentObjectSection()) return;
  Writer.Content.push_back(first);
  if (count > 1) Writer.Content.push_back(second);
}

void CountObjectStores(size_t bytes, size_t lineRecords) {
  if (!CurrentObjectSection()) return;
  Writer.PassOneCounts.Bytes += bytes;
  Writer.PassOneCounts.LineRecords += lineRecords;
}

void WriteLineRecord() {
  ObjectSection* section = CurrentObjectSection();
  // A line number past 16 bits would wrap onto another line: such code has none.
  if (Run.InPassOne || !section || Pass.ListLineNumber > UINT16_MAX) return;
  int32_t fileSymbol = Pass.ListSymbolIndex;
  if (fileSymbol < 0) {
    SourceFileEntry* file = Pass.SourceFiles[size_t(Pass.IncludeDepth)];
    fileSymbol = file ? file->FileSymbolIndex : 0;
  }
  coff_lineno& entry = Writer.LineNumbers.emplace_back();  // zeroed
  entry.l_srcndx = uint32_t(fileSymbol < 0 ? 0 : fileSymbol);
  entry.l_lnno = Pass.ListLineNumber;
  entry.l_paddr = LocationInAddressUnits();
  ++section->Header.s_nlnno;
}

}  // namespace brevik
