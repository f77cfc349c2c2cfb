// The table of source files read by the assembly (main file number 0, then every
// INCLUDE in order). Records live in Run.SourceFileList.
#pragma once

#include <cstdint>
#include <string>

#include "assembler/NewTypes.h"

namespace brevik {

SourceFileEntry* AddSourceFile(uint16_t number, const std::string& name);
std::string GetSourceFileName(uint16_t number);  // "" when unknown
SourceFileEntry* FindSourceFile(const std::string& name);
SourceFileEntry* SourceFileByNumber(uint16_t number);
void ResetSourceLineCounts();
uint16_t TotalSourceLines();
void FreeSourceFiles();

// Opens a source file for reading (from its first line); false with Error 105
// ("<description> \"<path>\"") when it cannot be read.
bool OpenSourceFile(SourceFileEntry& entry, const std::string& description);
// Next physical line of the file, cut to 200 characters; false at its end.
bool ReadSourceLine(SourceFileEntry& entry, std::string& line);
void CloseSourceFile(SourceFileEntry& entry);

// The file being read (SourceFiles at IncludeDepth), or nullptr.
SourceFileEntry* CurrentSourceFile();

// Progress display for a line read in pass 2.
void ShowProgress();

}  // namespace brevik
