#include "assembler/SourceFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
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

// Bytes read at a time: a few read calls per file and pass, and no more fresh
// memory than two pieces whatever the size of the source.
constexpr size_t kSourcePiece = size_t(64) << 10;
// More than a cut line and its CR: the scan of the start alone says what the
// scan of the whole line would.
constexpr size_t kLongLineStart = 256;
static_assert(kLongLineStart > size_t(kMaxLine) + 1 && kLongLineStart < kSourcePiece / 2);
// The largest file the 32-bit file functions of the original platform reach; a
// larger one is reported as a file that cannot be read, as it was when each file
// was read whole.
constexpr uint64_t kMaxSourceFileSize = 0xFFFFFFFFu;

// Pieces no line is read from any more, kept to be filled again: memory that is
// filled once costs no new pages when it is filled again.
std::vector<std::unique_ptr<platform::FileBytes>> gSparePieces;

std::unique_ptr<platform::FileBytes> TakePiece() {
  if (gSparePieces.empty()) return std::make_unique<platform::FileBytes>();
  std::unique_ptr<platform::FileBytes> piece = std::move(gSparePieces.back());
  gSparePieces.pop_back();
  return piece;
}

void RetireText(SourceFileEntry& entry) {
  if (entry.Text) RetiredSourceTexts.push_back(std::move(entry.Text));
}

void CloseStream(SourceFileEntry& entry) {
  entry.Stream.close();
  entry.StreamEnded = false;
  entry.WholeText = false;
  entry.ReadFailed = false;
}

}  // namespace

bool ReadSourcePiece(SourceFileEntry& entry) {
  if (!entry.Stream.isOpen() || entry.StreamEnded) return false;
  const bool fromStart = !entry.Text;  // the first piece since the file was opened or rewound
  const char* rest = nullptr;
  size_t keep = 0;
  if (entry.Text && entry.NextByte < entry.Text->size()) {
    rest = entry.Text->data() + entry.NextByte;
    keep = entry.Text->size() - entry.NextByte;
  }
  // A line longer than half a piece keeps only its start: what a line is read
  // for ends at 200 characters, and its length counts only up to that cut.
  if (keep > kSourcePiece / 2) keep = kLongLineStart;
  // A small file takes no more than its size: the rest of a piece would reach
  // into pages not used yet.
  size_t room = kSourcePiece;
  if (entry.Stream.size() < room) room = std::max(size_t(entry.Stream.size()) + 1, 2 * keep + 1);
  std::unique_ptr<platform::FileBytes> piece = TakePiece();
  piece->resize(room);
  if (keep > 0) std::memcpy(piece->data(), rest, keep);
  RetireText(entry);  // the statement being handled may hold a view into it
  const ptrdiff_t got = entry.Stream.read(piece->data() + keep, room - keep);
  piece->resize(keep + size_t(got < 0 ? 0 : got));
  entry.Text = std::move(piece);
  entry.NextByte = 0;
  if (got < ptrdiff_t(room - keep)) entry.StreamEnded = true;
  if (got < 0) {
    entry.ReadFailed = true;
    ReportError(105, entry.Description + " \"" + entry.OpenPath + "\": " + entry.Stream.error());
  }
  entry.WholeText = fromStart && entry.StreamEnded && !entry.ReadFailed;
  return got > 0;
}

void RecycleRetiredSourceTexts() {
  for (auto& piece : RetiredSourceTexts) {
    piece->clear();
    gSparePieces.push_back(std::move(piece));
  }
  RetiredSourceTexts.clear();
}

SourceFileEntry* AddSourceFile(uint16_t number, const std::string& name) {
  auto entry = std::make_unique<SourceFileEntry>();
  entry->Number = number;
  entry->Path = platform::upperCase(name.substr(0, 255));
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
  std::string upper = platform::upperCase(name);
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
  ReleaseSourceTexts();
  Run.SourceFileList.clear();
  Pass.SourceFiles.fill(nullptr);
}

bool OpenSourceFile(SourceFileEntry& entry, const std::string& description) {
  // A file that includes itself is opened again while a line of it is in use.
  RetireText(entry);
  CloseStream(entry);
  entry.NextByte = 0;
  entry.Open = false;
  entry.Description = description;
  std::string native = platform::resolveExisting(platform::toNativePath(entry.OpenPath));
  const bool opened = entry.Stream.open(native, {entry.OpenPath});
  if (!opened || entry.Stream.size() > kMaxSourceFileSize) {
    const std::string why = opened ? std::strerror(EFBIG) : entry.Stream.error();
    CloseStream(entry);
    ReportError(105, description + " \"" + entry.OpenPath + "\": " + why);
    return false;
  }
  ReadSourcePiece(entry);
  if (entry.ReadFailed) {  // reported by the read
    CloseStream(entry);
    return false;
  }
  entry.Open = true;
  return true;
}

void ReleaseSourceTexts() {
  for (auto& entry : Run.SourceFileList) CloseSourceFile(*entry);
  RetiredSourceTexts.clear();
  gSparePieces.clear();
}

bool RewindSourceFile(SourceFileEntry& entry) {
  if (!entry.Open) return false;
  // A file that one piece holds whole is read from that piece again, not from
  // the disk.
  if (entry.WholeText) {
    entry.NextByte = 0;
    return true;
  }
  if (!entry.Stream.rewind()) return false;
  RetireText(entry);
  entry.NextByte = 0;
  entry.StreamEnded = false;
  return true;
}

void CloseSourceFile(SourceFileEntry& entry) {
  entry.Open = false;
  RetireText(entry);
  CloseStream(entry);
  entry.NextByte = 0;
}

void ShowProgress() {
  SourceFileEntry* file = CurrentSourceFile();
  if (!file || Lister.IsConsole) return;
  int percent = file->LineTotal == 0 ? 100 : int(uint64_t(file->LineCounter) * 100 / file->LineTotal);
  platform::showFileProgress(file->DisplayName, percent);
}

}  // namespace brevik
