#include "assembler/SourceFiles.h"

#include <algorithm>
#include <cstring>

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
}

bool OpenSourceFile(SourceFileEntry& entry, const std::string& description) {
  entry.Text.clear();
  entry.NextByte = 0;
  entry.Open = false;
  std::string native = platform::resolveExisting(platform::toNativePath(entry.OpenPath));
  if (!platform::isRegularFile(native) || !platform::readWholeFile(native, entry.Text)) {
    entry.Text.clear();
    ReportError(105, description + " \"" + entry.OpenPath + "\"");
    return false;
  }
  // One search over the whole file spares the per-line tab search of most files.
  entry.HasTabs = std::memchr(entry.Text.data(), '\t', entry.Text.size()) != nullptr;
  entry.Open = true;
  return true;
}

// Lines are taken from the file's bytes as they are read, without a table of
// lines: a line ends at LF, and a CR before the LF is not part of it.
bool ReadSourceLine(SourceFileEntry& entry, std::string& line) {
  if (!entry.Open || entry.NextByte >= entry.Text.size()) return false;
  // memchr itself: string::find adds its own checks around the same search.
  const char* start = entry.Text.data() + entry.NextByte;
  const void* feed = std::memchr(start, '\n', entry.Text.size() - entry.NextByte);
  const size_t end = feed == nullptr ? entry.Text.size()
                                     : entry.NextByte + size_t(static_cast<const char*>(feed) - start);
  size_t length = end - entry.NextByte;
  if (length > 0 && entry.Text[end - 1] == '\r') --length;
  line.assign(entry.Text, entry.NextByte, std::min(length, size_t(kMaxLine)));
  entry.NextByte = end + 1;
  return true;
}

void CloseSourceFile(SourceFileEntry& entry) {
  entry.Open = false;
  entry.Text.clear();
  entry.Text.shrink_to_fit();
  entry.NextByte = 0;
}

SourceFileEntry* CurrentSourceFile() {
  return Pass.SourceFiles[size_t(Pass.IncludeDepth)];
}

void ShowProgress() {
  SourceFileEntry* file = CurrentSourceFile();
  if (!file || Lister.IsConsole) return;
  int percent = file->LineTotal == 0 ? 100 : int(uint32_t(file->LineCounter) * 100 / file->LineTotal);
  platform::showFileProgress(file->DisplayName, percent);
}

}  // namespace brevik
