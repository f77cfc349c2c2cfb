// The table of source files read by the assembly (main file number 0, then every
// INCLUDE in order). Records live in Run.SourceFileList.
#pragma once

#include <cstdint>
#include <string>
#include <memory>
#include <string_view>
#include <vector>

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
// Reads an open file again from its first line, from the text already read;
// false when the file is not open.
bool RewindSourceFile(SourceFileEntry& entry);
// What one scan of a physical line finds out, so that most lines need neither a
// copy nor a second search.
struct SourceLineScan {
  std::string_view Line;  // into the file's text, cut to 200 characters, without CR LF
  // The line holds no tab and was not cut: then the positions below hold.
  bool Simple = false;
  size_t FirstSemicolon = std::string_view::npos;  // 0-based
  size_t FirstQuote = std::string_view::npos;      // 0-based, either kind
  size_t FirstHash = std::string_view::npos;       // 0-based
};
// Next physical line of the file; false at its end. The view stays valid until
// the file's text is replaced and then released (ReleaseRetiredSourceTexts).
bool ScanSourceLine(SourceFileEntry& entry, SourceLineScan& scan);
void CloseSourceFile(SourceFileEntry& entry);
// Texts of files closed or re-opened while the statement being handled may still
// hold a view into one of their lines.
extern std::vector<std::unique_ptr<std::string>> RetiredSourceTexts;
// Frees them. Called only between statements (inline: once per statement).
inline void ReleaseRetiredSourceTexts() {
  if (!RetiredSourceTexts.empty()) RetiredSourceTexts.clear();
}

// The file being read (SourceFiles at IncludeDepth), or nullptr.
inline SourceFileEntry* CurrentSourceFile() { return Pass.SourceFiles[size_t(Pass.IncludeDepth)]; }

// Progress display for a line read in pass 2.
void ShowProgress();

}  // namespace brevik
