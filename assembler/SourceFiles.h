// The table of source files read by the assembly (main file number 0, then every
// INCLUDE in order). Records live in Run.SourceFileList.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/NewTypes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brevik {

SourceFileEntry* AddSourceFile(uint16_t number, const std::string& name);
std::string GetSourceFileName(uint16_t number);  // "" when unknown
SourceFileEntry* FindSourceFile(const std::string& name);
SourceFileEntry* SourceFileByNumber(uint16_t number);
void ResetSourceLineCounts();
uint16_t TotalSourceLines();
void FreeSourceFiles();

// Opens a source file for reading (from its first line); false with Error 105
// ("<description> \"<path>\"") when it cannot be read. A read that fails later
// gives the same error and ends the file there.
bool OpenSourceFile(SourceFileEntry& entry, const std::string& description);
// Reads an open file again from its first line; false when the file is not open.
bool RewindSourceFile(SourceFileEntry& entry);
// Closes every file and frees its pieces once no line is read any more (the
// entries stay).
void ReleaseSourceTexts();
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

namespace detail {
// The bytes a line scan stops at: the line's end, the comment, quotes, '#', tab.
inline constexpr std::array<bool, 256> kLineStop = [] {
  std::array<bool, 256> t{};
  for (char c : std::string_view("\n;'\"#\t")) t[uint8_t(c)] = true;
  return t;
}();

}  // namespace detail

namespace detail {
// The line that starts at NextByte in the piece read last; false, with nothing
// taken, when its end is not in the piece and more of the file is to come. A
// line ends at LF, and a CR before the LF is not part of it. One pass over the
// line finds its end and the characters the front end asks about (inline: it is
// the front end's loop over every byte of the source).
[[gnu::always_inline]] inline bool ScanLineInPiece(SourceFileEntry& entry, SourceLineScan& scan) {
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
      case '\'':
      case '"':
        if (quote == kNone) quote = size_t(at - start);
        break;
      default:  // '&', caught with the quotes and '#' in one test, is none
        break;
    }
    return false;
  };
  const char* p = start;
#if defined(__SSE2__)
  // Sixteen bytes a step: the line feeds apart, as most steps hold no other stop
  // byte before the line's end. Every byte of every source line passes here; a
  // byte loop alone runs 7% more of a macro program's instructions, and a memchr
  // for the feed more still.
  // '"' 0x22, '#' 0x23, '&' 0x26 and '\'' 0x27 are the bytes that are 0x27 with
  // bits 0x05 set: one test for the quotes and '#' ('&' is passed over).
  const __m128i feeds = _mm_set1_epi8('\n'), semis = _mm_set1_epi8(';'),
                quoteBits = _mm_set1_epi8(0x05), quotesOrHash = _mm_set1_epi8(0x27),
                tabs = _mm_set1_epi8('\t');
  while (limit - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned feedBits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, feeds)));
    unsigned bits = unsigned(_mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, semis), _mm_cmpeq_epi8(v, tabs)),
                     _mm_cmpeq_epi8(_mm_or_si128(v, quoteBits), quotesOrHash))));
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
    if (detail::kLineStop[uint8_t(*p)]) stop(p);
  if (feed == nullptr && !entry.StreamEnded) return false;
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

}  // namespace detail

// Carries the unread end of the piece to the front of a fresh one and reads
// the file on after it; false when the file has no more bytes.
bool ReadSourcePiece(SourceFileEntry& entry);

// Next physical line of the file; false at its end. The view stays valid until
// the piece it is in is replaced and then released (ReleaseRetiredSourceTexts).
[[gnu::always_inline]] inline bool ScanSourceLine(SourceFileEntry& entry, SourceLineScan& scan) {
  if (!entry.Open) return false;
  for (;;) {
    if (entry.Text && entry.NextByte < entry.Text->size() && detail::ScanLineInPiece(entry, scan))
      return true;
    if (!ReadSourcePiece(entry)) {
      entry.StreamEnded = true;
      return entry.Text && entry.NextByte < entry.Text->size() && detail::ScanLineInPiece(entry, scan);
    }
  }
}

void CloseSourceFile(SourceFileEntry& entry);
// Pieces replaced, or of files closed or re-opened, while the statement being
// handled may still hold a view into one of their lines.
extern std::vector<std::unique_ptr<platform::FileBytes>> RetiredSourceTexts;
// Keeps them for the pieces still to be read.
void RecycleRetiredSourceTexts();
// Called only between statements (inline: once per statement).
inline void ReleaseRetiredSourceTexts() {
  if (!RetiredSourceTexts.empty()) RecycleRetiredSourceTexts();
}

// The file being read (SourceFiles at IncludeDepth), or nullptr.
inline SourceFileEntry* CurrentSourceFile() { return Pass.SourceFiles[size_t(Pass.IncludeDepth)]; }

// Progress display for a line read in pass 2.
void ShowProgress();

}  // namespace brevik
