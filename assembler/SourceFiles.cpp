#include "assembler/SourceFiles.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "assembler/Diagnostics.h"
#include "assembler/Lister.h"
#include "assembler/ToolBox.h"
#include "platform/Path.h"
#include "platform/Progress.h"

namespace brevik {

std::vector<std::unique_ptr<std::string>> RetiredSourceTexts;

namespace {

void RetireText(SourceFileEntry& entry) {
  if (entry.Text) RetiredSourceTexts.push_back(std::move(entry.Text));
}

// The bytes a line scan stops at: the line's end, the comment, quotes, '#', tab.
constexpr std::array<bool, 256> kLineStop = [] {
  std::array<bool, 256> t{};
  for (char c : std::string_view("\n;'\"#\t")) t[uint8_t(c)] = true;
  return t;
}();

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
  auto text = std::make_unique<std::string>();
  if (!platform::isRegularFile(native) || !platform::readWholeFile(native, *text)) {
    ReportError(105, description + " \"" + entry.OpenPath + "\"");
    return false;
  }
  entry.Text = std::move(text);
  entry.Open = true;
  return true;
}

bool RewindSourceFile(SourceFileEntry& entry) {
  if (!entry.Open || !entry.Text) return false;
  entry.NextByte = 0;
  return true;
}

// Lines are taken from the file's bytes as they are read, without a table of
// lines: a line ends at LF, and a CR before the LF is not part of it. One pass
// over the line finds its end and the characters the front end asks about.
bool ScanSourceLine(SourceFileEntry& entry, SourceLineScan& scan) {
  if (!entry.Open || !entry.Text || entry.NextByte >= entry.Text->size()) return false;
  constexpr size_t kNone = std::string_view::npos;
  const char* const base = entry.Text->data();
  const char* const start = base + entry.NextByte;
  const char* const limit = base + entry.Text->size();
  size_t semi = kNone, quote = kNone, hash = kNone;
  bool tab = false;
  const char* feed = nullptr;
  // Notes one stop byte; true at the line's end.
  auto stop = [&](const char* at) {
    switch (*at) {
      case '\n':
        feed = at;
        return true;
      case ';':
        if (semi == kNone) semi = size_t(at - start);
        break;
      case '#':
        if (hash == kNone) hash = size_t(at - start);
        break;
      case '\t':
        tab = true;
        break;
      default:  // a quote
        if (quote == kNone) quote = size_t(at - start);
        break;
    }
    return false;
  };
  const char* p = start;
#if defined(__SSE2__)
  // Sixteen bytes a step: the line feeds apart, as most steps hold no other stop
  // byte before the line's end.
  const __m128i feeds = _mm_set1_epi8('\n'), semis = _mm_set1_epi8(';'),
                singles = _mm_set1_epi8('\''), doubles = _mm_set1_epi8('"'),
                hashes = _mm_set1_epi8('#'), tabs = _mm_set1_epi8('\t');
  while (limit - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned feedBits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, feeds)));
    unsigned bits = unsigned(_mm_movemask_epi8(_mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, semis), _mm_or_si128(_mm_cmpeq_epi8(v, singles),
                                                            _mm_cmpeq_epi8(v, doubles))),
        _mm_or_si128(_mm_cmpeq_epi8(v, hashes), _mm_cmpeq_epi8(v, tabs)))));
    if (feedBits != 0) bits &= (feedBits & (0u - feedBits)) - 1;  // those before the feed
    for (; bits != 0; bits &= bits - 1) stop(p + std::countr_zero(bits));
    if (feedBits != 0) {
      feed = p + std::countr_zero(feedBits);
      break;
    }
    p += 16;
  }
#endif
  for (; feed == nullptr && p < limit; ++p)
    if (kLineStop[uint8_t(*p)]) stop(p);
  const char* const end = feed == nullptr ? limit : feed;
  size_t length = size_t(end - start);
  if (length > 0 && end[-1] == '\r') --length;
  entry.NextByte = size_t(end - base) + 1;
  scan.Line = std::string_view(start, std::min(length, size_t(kMaxLine)));
  scan.Simple = !tab && length <= size_t(kMaxLine);
  scan.FirstSemicolon = semi;
  scan.FirstQuote = quote;
  scan.FirstHash = hash;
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
