#include "assembler/SourceFiles.h"

#include "assembler/Diagnostics.h"
#include "assembler/Lister.h"
#include "assembler/ToolBox.h"
#include "platform/Path.h"
#include "platform/Progress.h"

namespace brevik {

SourceFileEntry* AddSourceFile(uint16_t number, const std::string& name) {
  auto entry = std::make_unique<SourceFileEntry>();
  entry->Number = number;
  entry->Path = UpperText(name.substr(0, 255));
  entry->OpenPath = name;
  Run.SourceFileList.push_back(std::move(entry));
  return Run.SourceFileList.back().get();
}

SourceFileEntry* SourceFileByNumber(uint16_t number) {
  for (auto& entry : Run.SourceFileList)
    if (entry->Number == number) return entry.get();
  return nullptr;
}

std::string GetSourceFileName(uint16_t number) {
  SourceFileEntry* entry = SourceFileByNumber(number);
  return entry ? entry->Path : "";
}

SourceFileEntry* FindSourceFile(const std::string& name) {
  std::string upper = UpperText(name);
  for (auto& entry : Run.SourceFileList)
    if (entry->Path == upper) return entry.get();
  return nullptr;
}

void ResetSourceLineCounts() {
  for (auto& entry : Run.SourceFileList) entry->LineCounter = 0;
}

uint16_t TotalSourceLines() {
  uint32_t total = 0;
  for (auto& entry : Run.SourceFileList) total += entry->LineTotal;
  return uint16_t(total);
}

void FreeSourceFiles() {
  Run.SourceFileList.clear();
  Pass.SourceFiles.fill(nullptr);
}

bool OpenSourceFile(SourceFileEntry& entry, const std::string& description) {
  std::string bytes;
  entry.Lines.clear();
  entry.NextLine = 0;
  entry.Open = false;
  std::string native = platform::resolveExisting(platform::toNativePath(entry.OpenPath));
  if (!platform::isRegularFile(native) || !platform::readWholeFile(native, bytes)) {
    ReportError(105, description + " \"" + entry.OpenPath + "\"");
    return false;
  }
  entry.Lines = platform::splitLines(bytes);
  entry.Open = true;
  return true;
}

bool ReadSourceLine(SourceFileEntry& entry, std::string& line) {
  if (!entry.Open || entry.NextLine >= entry.Lines.size()) return false;
  line = entry.Lines[entry.NextLine++];
  if (line.size() > size_t(kMaxLine)) line.resize(kMaxLine);
  return true;
}

void CloseSourceFile(SourceFileEntry& entry) {
  entry.Open = false;
  entry.Lines.clear();
  entry.NextLine = 0;
}

SourceFileEntry* CurrentSourceFile() {
  return Pass.SourceFiles[size_t(Pass.IncludeDepth)];
}

void ShowProgress() {
  SourceFileEntry* file = CurrentSourceFile();
  if (!file || Lister.IsConsole) return;
  int percent = file->LineTotal == 0 ? 100 : int(uint32_t(file->LineCounter) * 100 / file->LineTotal);
  platform::showFileProgress(platform::fileNameOf(file->Path), percent);
}

}  // namespace brevik
