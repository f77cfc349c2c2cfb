/*
 * Writes the assembly listing outside pass one: pages with a six-line header, each source line
 * laid out as its code column, a line number or expansion mark and the source text, long lines
 * wrapped or cut, then the summary and the memory usage map. All output goes through the one
 * ListerState `Lister`, whose ListFileWriter gathers bytes in a 64 KiB buffer and passes them to
 * the OutputFile in large writes; after any failed write it writes nothing more. Each physical
 * line is first checked against Pass.ListPageLines, which may start a new page, then adds to
 * LinesOnPage and adds a COD line record through RecordListLine. OpenListFile comes before any
 * line; CloseListFile or DiscardListFile ends the file.
 */
#include "assembler/Lister.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string_view>

#include "assembler/CodWriter.h"
#include "assembler/Mapper.h"
#include "assembler/NewTypes.h"
#include "assembler/OutputKinds.h"
#include "assembler/ToolBox.h"
#include "platform/Clock.h"
#include "platform/OutputFile.h"
#include "platform/Path.h"

namespace brevik {

ListerState Lister;

namespace {

// The size of the one gathering buffer; a single write longer than this bypasses it.
constexpr size_t kListBufferBytes = 64 * 1024;

}  // namespace

// Moving the new pointer in destroys the writer's earlier file object; the counters restart, so
// the size check begins again at zero for the new file.
void ListFileWriter::Open(std::unique_ptr<platform::OutputFile> file) {
  fFile = std::move(file);
  fWriteFailed = false;
  fFill = 0;
  fBytes = 0;
}

// The fill goes back to zero even when the write fails, so the bytes of a failed write are dropped
// and only fWriteFailed remembers them.
void ListFileWriter::Flush() {
  if (fFill == 0) return;
  if (fFile && !fFile->write(fBuffer.data(), fFill)) fWriteFailed = true;
  fFill = 0;
}

// Fast path: the bytes are composed straight into the buffer, which is flushed first when too
// little room is left. A line that would take the total past kMaxListingBytes, or that is longer
// than the buffer, is composed into its own string after a flush and written alone. The file then
// accepts or refuses it, and a refusal sets fWriteFailed, which makes every later call return at
// once.
template <class Compose>
void ListFileWriter::Write(size_t length, const Compose& compose) {
  if (!fFile || fWriteFailed) return;
  if (fBytes + length <= kMaxListingBytes && length <= kListBufferBytes) {
    if (kListBufferBytes - fFill < length) Flush();
    if (fBuffer.empty()) fBuffer.resize(kListBufferBytes);
    compose(fBuffer.data() + fFill);
    fFill += length;
    fBytes += length;
    return;
  }
  Flush();
  std::string whole(length, '\0');
  compose(whole.data());
  if (fFile->write(whole)) fBytes += length;
  else fWriteFailed = true;
}

// With no file open there is nothing to commit, which counts as success; otherwise both the commit
// and every earlier write must have succeeded.
bool ListFileWriter::Close() {
  if (!fFile) return true;
  Flush();
  bool ok = fFile->commit() && !fWriteFailed;
  if (!ok) CannotWriteBox(*fFile, "listing file");
  Open(nullptr);
  return ok;
}

void ListFileWriter::Discard() {
  if (fFile) fFile->discard();
  Open(nullptr);
}

namespace {

template <class Compose>
void WriteComposed(size_t length, const Compose& compose) {
  Lister.File.Write(length, compose);
}

void WriteRaw(std::string_view text) {
  WriteComposed(text.size(), [text](char* out) { std::memcpy(out, text.data(), text.size()); });
}

// Listing lines always end in CR LF, whatever the platform.
void WriteLineEnd(std::string_view text) {
  WriteComposed(text.size() + 2, [text](char* out) {
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\r';
    out[text.size() + 1] = '\n';
  });
}

// Pads only and never cuts: a text already at least `width` long comes back whole.
std::string PadLeft(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// One physical line of `length` characters that `compose` writes: page check, text and
// line end, COD line record, page count.
template <class Compose>
void PutComposedLine(size_t length, const Compose& compose) {
  // With a page length set, a new page starts when no line is left on this one, before the line is
  // written.
  if (Pass.ListPageLines != 0 && Pass.ListPageLines - Lister.LinesOnPage < 1) NewListPage(1);
  WriteComposed(length + 2, [&compose, length](char* out) {
    compose(out);
    out[length] = '\r';
    out[length + 1] = '\n';
  });
  RecordListLine(Pass.ListLineFlags);
  if (Pass.ListPageLines != 0) ++Lister.LinesOnPage;
}

void PutPhysicalLine(std::string_view text) {
  PutComposedLine(text.size(),
                  [text](char* out) { std::memcpy(out, text.data(), text.size()); });
}

// A logical line of `length` characters goes out as one physical line.
bool FitsOneLine(size_t length) {
  // A column count of zero or less means no width limit.
  return Pass.ListColumns <= 0 || length <= size_t(Pass.ListColumns);
}

bool ListFileWanted() { return !Run.InPassOne && Options.MakeListFile && Pass.ListFileOpen; }

// Lines of a macro expansion other than the call line are shown with "    M ".
bool InsideExpansion() {
  // EXITM marks the line as an expansion line at any depth. At depth 1 the macro's own call line
  // is shown with its line number rather than "    M ".
  if (Pass.ExitmSeen) return true;
  if (Pass.MacroDepth == 0) return false;
  return !(Pass.MacroCallLine && Pass.MacroDepth == 1);
}

}  // namespace

// tm_mon counts from 0 and tm_year from 1900, so both are shifted. Minutes and seconds are padded
// to two digits (5 becomes "05"); the hour is not.
void InitListClock() {
  std::tm t = platform::localTime(platform::now());
  Lister.Month = t.tm_mon + 1;
  Lister.Day = t.tm_mday;
  Lister.Year = t.tm_year + 1900;
  Lister.Hour = t.tm_hour;
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", t.tm_min);
  Lister.Minutes = buf;
  std::snprintf(buf, sizeof buf, "%02d", t.tm_sec);
  Lister.Seconds = buf;
}

void ResetLister() {
  // The file is discarded while the state that owns it still exists, before that state is replaced
  // with fresh start values.
  DiscardListFile();
  Lister = ListerState();
  InitListClock();
}

void OpenListFile(const std::string& name) {
  // Any earlier file is dropped first. When nothing is opened (empty name, console name or a
  // failed open), Pass.ListFileOpen is not set here.
  Lister.File.Open(nullptr);
  Lister.FileName = name;
  std::string upper = platform::upperCase(name);
  Lister.IsConsole = upper == "CON" || upper == "CON:";
  if (name.empty() || Lister.IsConsole) return;
  auto file = std::make_unique<platform::OutputFile>();
  if (!file->open(name, kListKind)) {
    CannotOpenBox(name, "listing file", file->error());
    return;
  }
  // The file's own size limit matches the one Write checks, so a line sent past it is refused by
  // the file.
  file->setSizeLimit(kMaxListingBytes);
  Lister.File.Open(std::move(file));
  Pass.ListFileOpen = true;
}

bool CloseListFile() {
  Pass.ListFileOpen = false;
  return Lister.File.Close();
}

void DiscardListFile() {
  Pass.ListFileOpen = false;
  Lister.File.Discard();
}

// Builds the code column from the location counter. Mode 0 gives four hex digits and a space, e.g.
// 0x1234 gives "1234 ". Mode 2 gives the third byte as two digits, then four, then a space:
// 0x012345 gives "012345 ". Any other mode halves the counter to a word address and adds three
// spaces: 0x100 gives "0080   ". At most seven characters go into the 10-byte buffer.
void ListLocation() {
  if (!ListTextWanted()) return;
  static constexpr char kDigits[] = "0123456789ABCDEF";
  char text[10];
  size_t n = 0;
  auto hex = [&](uint32_t v, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) text[n++] = kDigits[(v >> shift) & 15];
  };
  uint32_t lc = Pass.LocationCounter;
  switch (Run.Processor.AddressingMode) {
    case 0: hex(lc & 0xFFFF, 4); text[n++] = ' '; break;
    case 2: hex((lc >> 16) & 0xFF, 2); hex(lc & 0xFFFF, 4); text[n++] = ' '; break;
    default:
      hex((lc / 2) & 0xFFFF, 4);
      for (int i = 0; i < 3; ++i) text[n++] = ' ';
      break;
  }
  Pass.ListCodeText.assign(text, n);
}

// The source name is cut to kMaxName, upper-cased and right-aligned in 32 columns. The page number
// is right-aligned in two columns.
std::string PageHeaderLine(int pageNumber) {
  std::string source = platform::fileNameOf(Options.SourceFileName);
  source = platform::upperCase(source.substr(0, kMaxName));
  std::string date = std::to_string(Lister.Month) + "-" + std::to_string(Lister.Day) + "-" +
                     std::to_string(Lister.Year);
  std::string time = std::to_string(Lister.Hour) + ":" + Lister.Minutes + ":" + Lister.Seconds;
  return "Brevik " + Run.VersionText + "  " + PadLeft(source, 32) + "   " + date + "  " + time +
         std::string(9, ' ') + "PAGE " + PadLeft(std::to_string(pageNumber), 2);
}

// A zero `linesNeeded` always starts a page. Otherwise a page starts only when a page length is
// set and fewer than `linesNeeded` lines remain. Each page after the first begins with a form
// feed. The six header lines (page header, title, subtitle, both headings, blank) set LinesOnPage
// to 6. The first page records them as one COD record with 0xFF and 6; later pages record six
// separate 0x02 records.
bool NewListPage(int linesNeeded) {
  if (Run.InPassOne || !Pass.ListingOn) return false;
  if (linesNeeded != 0 &&
      (Pass.ListPageLines == 0 || Pass.ListPageLines - Lister.LinesOnPage >= linesNeeded))
    return false;
  ++Lister.PageNumber;
  if (Lister.PageNumber > 1) WriteRaw("\f");
  WriteLineEnd(PageHeaderLine(Lister.PageNumber));
  WriteLineEnd(Pass.ListTitle);
  WriteLineEnd(Pass.ListSubtitle);
  WriteLineEnd(Lister.Heading1);
  WriteLineEnd(Lister.Heading2);
  WriteLineEnd("");
  Lister.LinesOnPage = 6;
  if (Lister.PageNumber == 1) {
    RecordListLine(0xFF, 6);
  } else {
    for (int i = 0; i < 6; ++i) RecordListLine(0x02);
  }
  return true;
}

void SetListHeadings(const std::string& heading1, const std::string& heading2) {
  Lister.Heading1 = heading1;
  Lister.Heading2 = heading2;
}

// Does nothing unless a list file is wanted. A line wider than ListColumns is cut to that width
// unless wrapping is on. When wrapping, the first part keeps the caller's flags and the
// continuations go without the 0x80 bit. Each continuation is 28 blanks plus `columns - 28`
// characters, so it is exactly `columns` wide. Example: 80 columns and 200 characters gives 80
// characters, then pieces of 52 starting at 80, 132 and 184 (the last only 16 long).
void PutListLine(const std::string& text) {
  if (!ListFileWanted()) return;
  std::string_view whole = text;
  if (FitsOneLine(whole.size())) {
    PutPhysicalLine(whole);
    return;
  }
  size_t columns = size_t(Pass.ListColumns);
  if (!Pass.ListWrap) {
    PutPhysicalLine(whole.substr(0, columns));
    return;
  }
  uint8_t saved = Pass.ListLineFlags;
  PutPhysicalLine(whole.substr(0, columns));
  Pass.ListLineFlags &= uint8_t(~0x80);
  // Continuation lines hold at least one character even with a very narrow width.
  size_t chunk = columns > 28 ? columns - 28 : 1;
  std::string continued;
  for (size_t pos = columns; pos < whole.size(); pos += chunk) {
    continued.assign(28, ' ').append(whole.substr(pos, chunk));
    PutPhysicalLine(continued);
  }
  // The caller's other flag bits come back, but 0x80 stays cleared for any lines that follow.
  Pass.ListLineFlags = saved & uint8_t(~0x80);
}

// Lays out the code column (cut or padded to 22), six columns of line number or "    M ", then the
// source: 28 + source length characters. Lines inside an expansion are skipped unless
// ListMacroExpansions is set.
void ListSourceLine(std::string_view source) {
  bool inExpansion = InsideExpansion();
  if (inExpansion && !Pass.ListMacroExpansions) return;
  const std::string& code = Pass.ListCodeText;
  // Code column cut or padded to 22, then "    M " or the five-digit line number.
  size_t length = 28 + source.size();
  auto compose = [&](char* out) {
    std::memcpy(out, "                      ", 22);
    std::memcpy(out, code.data(), std::min<size_t>(code.size(), 22));
    if (inExpansion) {
      std::memcpy(out + 22, "    M ", 6);
    } else {
      // At most 65,535: five digits, the last four by pairs.
      static constexpr auto kPairs = [] {
        std::array<char, 200> pairs{};
        for (int i = 0; i < 100; ++i) {
          pairs[size_t(2 * i)] = char('0' + i / 10);
          pairs[size_t(2 * i + 1)] = char('0' + i % 10);
        }
        return pairs;
      }();
      // Five digits with leading zeros: 1234 gives '0', then pairs "12" and "34", so "01234 ". n /
      // 10000 is at most 6 here.
      const uint32_t n = Pass.ListLineNumber, low = n % 10000;
      if (n > UINT16_MAX) {
        std::memcpy(out + 22, "      ", 6);  // no number, as in the object and COD files
      } else {
        out[22] = char('0' + n / 10000);
        std::memcpy(out + 23, &kPairs[2 * (low / 100)], 2);
        std::memcpy(out + 25, &kPairs[2 * (low % 100)], 2);
        out[27] = ' ';
      }
    }
    std::memcpy(out + 28, source.data(), source.size());
  };
  // A line that fits is composed straight into the writer's buffer. A longer one is built as a
  // string and given to PutListLine, which cuts or wraps it.
  if (FitsOneLine(length)) {
    if (ListFileWanted()) PutComposedLine(length, compose);
  } else {
    std::string line(length, ' ');
    compose(line.data());
    PutListLine(line);
  }
  Pass.ListLineFlags &= uint8_t(~0x80);
  // Code text past column 22 continues on lines of 7 blanks plus 15 characters. Example: 40
  // characters of code gives characters 22–36, then 37–39.
  for (size_t pos = 22; pos < code.size(); pos += 15) {
    PutListLine(std::string(7, ' ') + code.substr(pos, 15));
    Pass.ListLineFlags &= uint8_t(~0x80);
  }
}

// The headings are cleared so that pages started from here on carry empty heading lines.
// NewListPage(4) keeps the three counts and a blank line together. The closing form feed is not
// counted in LinesOnPage.
void WriteListSummary() {
  SetListHeadings("", "");
  PutListLine("");
  NewListPage(4);
  auto count = [](int32_t n) { return PadLeft(std::to_string(n), 5); };
  PutListLine("Errors   : " + count(Pass.ErrorCount));
  PutListLine("Warnings : " + count(Pass.WarningsReported) + " reported, " +
              count(Pass.WarningsSuppressed) + " suppressed");
  PutListLine("Messages : " + count(Pass.MessagesReported) + " reported, " +
              count(Pass.MessagesSuppressed) + " suppressed");
  PutListLine("");
  WriteRaw("\f");
}

// Every line of the map carries flag 0x02, and the caller's flags are restored at the end. Each
// row shows four groups of 16 marks. A word-addressed mark covers two bytes, so a row spans 128
// bytes instead of 64.
void WriteMemoryUsageMap() {
  if (!Lister.ListMemoryMap) return;
  uint8_t savedFlags = Pass.ListLineFlags;
  Pass.ListLineFlags = 0x02;
  bool wordAddressed = Run.Processor.AddressingMode == 1;
  uint32_t rowBytes = wordAddressed ? 128 : 64;
  SetListHeadings("MEMORY USAGE MAP ('X' = Used,  '-' = Unused)", "");
  // When no new page was begun, the heading is written inline after two blank lines instead.
  if (!NewListPage(13)) {
    PutListLine("");
    PutListLine("");
    PutListLine(Lister.Heading1);
    PutListLine("");
  }
  int32_t used = 0;
  uint32_t high = 0;
  // Walks each 64 KiB block that FirstCodRange/NextCodRange yield, skipping rows with no used
  // byte.
  for (bool more = FirstCodRange(high); more; more = NextCodRange(high)) {
    for (uint32_t row = 0; row < 65536 / rowBytes; ++row) {
      uint32_t start = row * rowBytes;
      if (!IsSpanUsed(start, rowBytes)) continue;
      NewListPage(8);
      // The row label is the low 16 bits of the full address, halved for word addressing. Example:
      // block 1 at byte 0x80 gives 0x10080 / 2 = 0x8040, so "8040 :".
      uint32_t first = high * 65536 + start;
      if (wordAddressed) first /= 2;
      std::string line = Hex4(first & 0xFFFF) + " :";
      uint32_t step = wordAddressed ? 2 : 1;
      for (uint32_t group = 0; group < 4; ++group) {
        line += ' ';
        for (uint32_t i = 0; i < 16; ++i) {
          uint32_t byte = start + (group * 16 + i) * step;
          bool isUsed = IsAddressUsed(byte);
          line += isUsed ? 'X' : '-';
          uint32_t address = high * 65536 + byte;
          if (wordAddressed) address /= 2;
          // Only used marks at or below ProcessorRomLimit count toward the totals.
          if (isUsed && int64_t(address) <= int64_t(Run.Processor.ProcessorRomLimit)) ++used;
        }
      }
      PutListLine(line);
    }
  }
  PutListLine("");
  PutListLine("All other memory blocks unused.");
  PutListLine("");
  const char* kind = Run.Processor.AddressingMode == 0   ? "Memory Bytes"
                     : Run.Processor.AddressingMode == 1 ? "Program Memory Words"
                                                         : "Program Memory Bytes";
  PutListLine(std::string(kind) + " Used: " + PadLeft(std::to_string(used), 5));
  if (!IsOlder16Core(Run.CoreType))
    PutListLine(std::string(kind) + " Free: " +
                PadLeft(std::to_string(Run.Processor.ProcessorRomLimit + 1 - used), 5));
  PutListLine("");
  if (Pass.ListPageLines != 0) Lister.LinesOnPage += 2;
  Pass.ListLineFlags = savedFlags;
}

}  // namespace brevik
