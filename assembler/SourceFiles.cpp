#include "assembler/SourceFiles.h"

#include <memory>
#include <vector>

#include "assembler/Diagnostics.h"
#include "assembler/Lister.h"
#include "assembler/ToolBox.h"
#include "platform/Path.h"
#include "platform/Progress.h"

namespace brevik {

std::vector<std::unique_ptr<platform::FileBytes>> RetiredSourceTexts;

namespace {

void RetireText(SourceFileEntry& entry) {
  if (entry.Text) RetiredSourceTexts.push_back(std::move(entry.Text));
}

}  // namespace



SourceFileEntry* AddSourceFile(uint16_t number, const std::string& name) {
  auto entry = std::make_unique<SourceFileEntry>();
  entry->Number = number;
  entry->Path = UpperText(name.substr(0, 255));
  entry->DisplayName = platform::fileNameOf(entry->Path);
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
  RetiredSourceTexts.clear();
}

bool OpenSourceFile(SourceFileEntry& entry, const std::string& description) {
  // A file that includes itself is opened again while a line of it is in use.
  RetireText(entry);
  entry.NextByte = 0;
  entry.Open = false;
  std::string native = platform::resolveExisting(platform::toNativePath(entry.OpenPath));
  auto text = std::make_unique<platform::FileBytes>();
  if (!platform::isRegularFile(native) || !platform::readWholeFile(native, *text)) {
    ReportError(105, description + " \"" + entry.OpenPath + "\"");
    return false;
  }
  entry.Text = std::move(text);
  entry.Open = true;
  return true;
}

void ReleaseSourceTexts() {
  for (auto& entry : Run.SourceFileList) CloseSourceFile(*entry);
  RetiredSourceTexts.clear();
}

bool RewindSourceFile(SourceFileEntry& entry) {
  if (!entry.Open || !entry.Text) return false;
  entry.NextByte = 0;
  return true;
}

void CloseSourceFile(SourceFileEntry& entry) {
  entry.Open = false;
  RetireText(entry);
  entry.NextByte = 0;
}

void ShowProgress() {
  SourceFileEntry* file = CurrentSourceFile();
  if (!file || Lister.IsConsole) return;
  int percent = file->LineTotal == 0 ? 100 : int(uint32_t(file->LineCounter) * 100 / file->LineTotal);
  platform::showFileProgress(file->DisplayName, percent);
}

}  // namespace brevik
