// The COD file's tables around the memory image: the directory texts, the line
// records of the listing, the source names, the debugger messages and the block
// writers of the symbol tables. Line records and messages are gathered in memory
// during pass 2 and appended when the output files are built.
#include <algorithm>
#include <cstring>
#include <vector>

#include "assembler/CodWriterInternal.h"
#include "assembler/Diagnostics.h"
#include "assembler/NewTypes.h"
#include "assembler/ToolBox.h"
#include "codfile/CodLongRecords.h"
#include "codfile/CodRecords.h"
#include "platform/Path.h"

namespace brevik {

namespace {

constexpr size_t kMaxSourceField = 63;
constexpr size_t kMaxSourcePath = 62;  // longer paths draw Error 173
constexpr int kLinesPerBlock = int(COD_BLOCK_SIZE / LineInfo::SIZE);
constexpr size_t kMaxDebugText = 200;

struct TableState {
  bool LineRecordsOpen = false;
  std::vector<Block> LineBlocks;
  Block LineBuffer;
  int LineCount = 0;
  std::vector<Block> DebugBlocks;
  Block DebugBuffer;
  int DebugFill = -1;  // -1 while no message exists
};

TableState Tables;

// Appends one table block; `end` of directory 0 becomes its number.
uint16_t WriteTableBlock(const Block& block, int16_t Directory::*end) {
  uint16_t number = AppendCodBlock(block);
  CodDirectory().*end = int16_t(number);
  return number;
}

void WriteTableBlocks(const std::vector<Block>& blocks, int16_t Directory::*first,
                      int16_t Directory::*end) {
  CodDirectory().*first = int16_t(NextCodBlock());
  for (const Block& block : blocks) WriteTableBlock(block, end);
}

void CopyCodDebugMessages() {
  if (Tables.DebugFill < 0) return;
  if (Tables.DebugFill > 0) Tables.DebugBlocks.push_back(Tables.DebugBuffer);
  WriteTableBlocks(Tables.DebugBlocks, &Directory::MessTab, &Directory::MessEnd);
}

void WriteCodSourceNames() {
  CodDirectory().NamTab = int16_t(NextCodBlock());
  Block block;
  const auto& files = Run.SourceFileList;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string& name = files[i]->Path;
    if (!Options.ObjectMode && name.size() > kMaxSourcePath) ReportError(173, name);
    SourceName record;
    record.FileNameLen = int8_t(std::min(name.size(), kMaxSourceField));
    std::memcpy(record.FileName, name.data(), size_t(record.FileNameLen));
    size_t slot = files[i]->Number % 8;
    record.pack(block.bytes + slot * SourceName::SIZE);
    if (slot == 7 || i + 1 == files.size()) {
      WriteTableBlock(block, &Directory::NamEnd);
      block.clear();
    }
  }
}

void WriteCodLineRecords() {
  if (Tables.LineCount > 0) Tables.LineBlocks.push_back(Tables.LineBuffer);
  WriteTableBlocks(Tables.LineBlocks, &Directory::LineTab, &Directory::LineEnd);
  Tables.LineRecordsOpen = false;
}

}  // namespace

void InitCodTables() {
  Tables = TableState();
  Directory& directory = CodDirectory();
  Directory::setText(directory.DateLen, directory.Date, DateText());
  directory.Time = int16_t(TimeNumber());
  Directory::setText(directory.VersionLen, directory.Version, Run.VersionText.substr(0, 19));
  Directory::setText(directory.CompilerLen, directory.Compiler, "Brevik");
  directory.AddrSize = 4;
}

void SetCodSource(const std::string& sourcePath) {
  if (!Options.ObjectMode && sourcePath.size() > kMaxSourcePath) ReportError(173, sourcePath);
  std::string stored =
      sourcePath.size() <= kMaxSourceField ? sourcePath : platform::fileNameOf(sourcePath);
  Directory& directory = CodDirectory();
  Directory::setText(directory.SourceLen, directory.Source, stored.substr(0, kMaxSourceField));
}

void SetCodProcessor(const std::string& name) {
  Directory& directory = CodDirectory();
  Directory::setText(directory.ProcessorLen, directory.Processor, name.substr(0, 8));
}

void CreateCodLineRecords() {
  Tables.LineBlocks.clear();
  Tables.LineBuffer.clear();
  Tables.LineCount = 0;
  Tables.LineRecordsOpen = true;
}

void RecordListLine(uint8_t flags, int32_t addressOverride) {
  if (Run.InPassOne || !Tables.LineRecordsOpen) return;
  uint16_t address = addressOverride >= 0 ? uint16_t(addressOverride) : Pass.ListAddress;
  // A line past 16 bits would wrap onto another line: its listing line is
  // recorded as one without a source line.
  const bool numbered = Pass.ListLineNumber <= UINT16_MAX;
  LineInfo record(int8_t(Pass.ListFileNumber), numbered ? flags : uint8_t(ListOnly),
                  int16_t(numbered ? Pass.ListLineNumber : 0), int16_t(address));
  record.pack(Tables.LineBuffer.bytes + size_t(Tables.LineCount) * LineInfo::SIZE);
  if (++Tables.LineCount == kLinesPerBlock) {
    Tables.LineBlocks.push_back(Tables.LineBuffer);
    Tables.LineBuffer.clear();
    Tables.LineCount = 0;
  }
}

void AddCodDebugMessage(char type, const std::string& text) {
  if (Run.InPassOne) return;
  std::string message = text.substr(0, kMaxDebugText);
  if (Tables.DebugFill < 0) {
    Tables.DebugFill = 0;
    Tables.DebugBuffer.clear();
  }
  // Every block keeps at least one zero byte at its end.
  if (size_t(Tables.DebugFill) + message.size() + 6 > COD_BLOCK_SIZE - 1) {
    Tables.DebugBlocks.push_back(Tables.DebugBuffer);
    Tables.DebugBuffer.clear();
    Tables.DebugFill = 0;
  }
  DebugMsg record(int32_t((Pass.LocationCounter / 2) & 0xFFFF), type, uint8_t(message.size()),
                  message);
  record.pack(Tables.DebugBuffer.bytes + Tables.DebugFill);
  Tables.DebugFill += int(record.recordSize());
}

void WriteCodSymbolBlock(const uint8_t* block512) {
  Block block;
  std::memcpy(block.bytes, block512, COD_BLOCK_SIZE);
  uint16_t number = WriteTableBlock(block, &Directory::SymEnd);
  if (CodDirectory().SymTab == 0) CodDirectory().SymTab = int16_t(number);
}

void WriteCodLongSymbolBlock(const uint8_t* block512) {
  Block block;
  std::memcpy(block.bytes, block512, COD_BLOCK_SIZE);
  uint16_t number = WriteTableBlock(block, &Directory::LSymEnd);
  if (CodDirectory().LSymTab == 0) CodDirectory().LSymTab = int16_t(number);
}

// Directory 0 receives every table; the last range is already complete.
void WriteCodTables() {
  CopyCodDebugMessages();
  if (Run.CodLineRecordsWanted) WriteCodSourceNames();
  if (Run.CodLineRecordsWanted && !Run.InPassOne) WriteCodLineRecords();
}

}  // namespace brevik
