// Symbols and strings of the object file: names, labels, externals, section
// symbols with their aux_scn entries, and the .file, .eof, .list and .nolist
// entries that tie line numbers and listing control to source files.
#include <cstring>

#include "assembler/Diagnostics.h"
#include "assembler/NewTypes.h"
#include "assembler/ObjFile.h"
#include "assembler/ObjFileInternal.h"
#include "assembler/SymTab.h"

namespace brevik {

namespace {

constexpr size_t kMaxInlineName = 7;

// Example: a 7-character name such as "PROGRAM" is stored inline, and no string table entry is
// made. An 8-character name is added to the string table, its 8-byte field is cleared, and the
// returned offset goes into the separate offset field.
void EncodeName(const std::string& name, char* field, uint32_t& offset) {
  if (name.size() <= kMaxInlineName) {
    std::memset(field, 0, 8);
    std::memcpy(field, name.data(), name.size());
    return;
  }
  uint32_t textOffset = AddObjectString(name);
  std::memset(field, 0, 8);
  offset = textOffset;
}

// The class is taken from the section open at the time of the call. Externals and globals are
// C_EXT and section symbols C_SECTION. A plain label in a data or bss section becomes C_STAT, and
// elsewhere it becomes C_LABEL.
int8_t StorageClass(int type) {
  if (type == SymExtern || type == SymGlobal) return C_EXT;
  if (type == SymSegment) return C_SECTION;
  if (CurrentSection.Flags & (STYP_DATA | STYP_BSS)) return C_STAT;
  return C_LABEL;
}

// A debug-section symbol without auxiliary entries.
void AddDebugSymbol(const char* name, int8_t storageClass, uint32_t value) {
  syment entry{};
  EncodeObjectName(name, entry);
  entry.n_value = value;
  entry.n_scnum = N_DEBUG;
  entry.n_sclass = storageClass;
  Writer.Symbols.push_back(entry);
  ++Writer.FileHeader.f_nsyms;
}

// The entry at the current include depth, which may be null.
SourceFileEntry* CurrentFile() { return Pass.SourceFiles[size_t(Pass.IncludeDepth)]; }

uint32_t CurrentLineNumber() {
  SourceFileEntry* file = CurrentFile();
  return file ? file->LineCounter : 0;
}

}  // namespace

void EncodeObjectName(const std::string& name, scnhdr& header) {
  EncodeName(name, header._s_name, header._s_offset);
}

void EncodeObjectName(const std::string& name, syment& entry) {
  EncodeName(name, entry._n_name, entry._n_offset);
}

// Offsets count from the start of the string table, including its 4-byte length field. So the
// first text gets 4, and after a 9-character text the next one gets 4 + 10 = 14.
uint32_t AddObjectString(const std::string& text) {
  uint32_t offset = uint32_t(4 + Writer.Strings.size());
  Writer.Strings += text;
  Writer.Strings += '\0';
  return offset;
}

int32_t NextSymbolIndex() { return int32_t(Writer.Symbols.size()); }

// Without an open section only an external is accepted. Otherwise error 150 is reported and 0 is
// returned. A section symbol takes two slots: with 5 entries stored, it gets index 5, its aux_scn
// entry takes 6, and the next symbol gets 7.
int32_t AddObjectSymbol(const std::string& name, int type, int32_t value) {
  ObjectSection* section = CurrentObjectSection();
  if (!section && type != SymExtern) {
    ReportError(150);
    return 0;
  }
  int32_t index = NextSymbolIndex();
  syment entry{};
  EncodeObjectName(name, entry);
  entry.n_value = uint32_t(value);
  entry.n_scnum = type == SymExtern ? N_UNDEF : int16_t(section->Number);
  entry.n_sclass = StorageClass(type);
  entry.n_numaux = type == SymSegment ? 1 : 0;
  Writer.Symbols.push_back(entry);
  ++Writer.FileHeader.f_nsyms;
  if (type == SymSegment) {
    Writer.Symbols.push_back(auxEntry(aux_scn{}));
    ++Writer.FileHeader.f_nsyms;
  }
  return index;
}

void MakeSymbolGlobal(int32_t objectSymbolIndex) {
  if (objectSymbolIndex < 0 || size_t(objectSymbolIndex) >= Writer.Symbols.size()) return;
  Writer.Symbols[size_t(objectSymbolIndex)].n_sclass = C_EXT;
}

// The index is stored in the current file's entry, so that line records written later name this
// .file entry in l_srcndx. The aux entry holds the path's string offset and the including file's
// current line, which is 0 at the top level.
void WriteFileSymbol(const std::string& sourcePath) {
  SourceFileEntry* file = CurrentFile();
  int32_t index = NextSymbolIndex();
  if (file) file->FileSymbolIndex = index;
  syment entry{};
  EncodeObjectName(".file", entry);
  entry.n_scnum = N_DEBUG;
  entry.n_sclass = C_FILE;
  entry.n_numaux = 1;
  Writer.Symbols.push_back(entry);
  aux_file aux{};
  aux.x_offset = AddObjectString(sourcePath);
  SourceFileEntry* including =
      Pass.IncludeDepth > 0 ? Pass.SourceFiles[size_t(Pass.IncludeDepth - 1)] : nullptr;
  aux.x_incline = including ? including->LineCounter : 0;
  Writer.Symbols.push_back(auxEntry(aux));
  Writer.FileHeader.f_nsyms += 2;
}

void WriteEofSymbol() { AddDebugSymbol(".eof", C_EOF, 0); }
// The value is the current file's line counter, or 0 when no file is current.
void WriteListSymbol() { AddDebugSymbol(".list", C_LIST, CurrentLineNumber()); }
void WriteNolistSymbol() { AddDebugSymbol(".nolist", C_LIST, CurrentLineNumber()); }

}  // namespace brevik
