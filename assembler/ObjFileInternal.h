// The object writer's own state, internal to its units (ObjFile, ObjSections,
// ObjSymbols); the frame's view is ObjFile.h. The five parts of the file that grow during the assembly (raw
// data, relocations, line numbers, symbols, strings) are kept in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objfile/Coff.h"
#include "platform/OutputFile.h"

namespace brevik {

struct ObjectSection {
  int32_t Number = 0;          // 1, 2, ... in creation order
  std::string Name;
  bool Packed = false;
  scnhdr Header{};
  int32_t SymbolIndex = -1;    // its section symbol; the aux_scn entry follows it
};

struct ObjectWriterState {
  std::string FileName;
  std::unique_ptr<platform::OutputFile> Output;
  bool Committed = false;
  filehdr FileHeader{};
  opthdr OptHeader{};
  std::vector<ObjectSection> Sections;  // creation order
  int Current = -1;                     // index into Sections, -1 none
  int LastInOrder = -1;
  uint32_t OverlayCarry = 0;
  std::vector<uint8_t> Content;         // raw data, pass-2 emission order
  std::vector<reloc> Relocations;
  std::vector<coff_lineno> LineNumbers;
  std::vector<syment> Symbols;          // auxiliary entries included
  // What pass 1 would have stored, for the room pass 2 takes at its start.
  struct {
    size_t Bytes = 0;
    size_t Relocations = 0;
    size_t LineRecords = 0;
  } PassOneCounts;
  std::string Strings;                  // texts, each with its zero byte
};

extern ObjectWriterState Writer;

// Stores a name inline (up to 7 characters, zero padded) or, when longer, as four
// zero bytes and the offset of its text, which is added to the string table.
void EncodeObjectName(const std::string& name, scnhdr& header);
void EncodeObjectName(const std::string& name, syment& entry);
// Appends a text to the string table; returns its offset.
uint32_t AddObjectString(const std::string& text);
int32_t NextSymbolIndex();
// The section being filled, or null. Inline: asked for every stored byte.
inline ObjectSection* CurrentObjectSection() {
  if (Writer.Current < 0 || Writer.Current >= int(Writer.Sections.size())) return nullptr;
  return &Writer.Sections[size_t(Writer.Current)];
}

}  // namespace brevik
