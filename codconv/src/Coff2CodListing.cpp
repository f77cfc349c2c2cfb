// The absolute listing: every source file the symbol table names, line by line,
// with the code each line produced; and one COD line record per listing line.
// The text itself, its pages and columns, is laid out in Coff2CodListText.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <type_traits>

#include "codconv/src/Coff2Cod.h"
#include "codfile/CodBlock.h"
#include "objfile/UtDebug.h"
#include "objfile/UtError.h"
#include "platform/ByteOrder.h"
#include "platform/Path.h"

namespace {

constexpr size_t SOURCE_PIECE = 1023;  // longer lines are read and listed in pieces
// Line numbers are 16 bits: no line of a source past this one can be shown
// with its code, and the listing of a source stops there; the code of the
// lines after it is listed at the end, without its source line.
constexpr uint32_t MOST_LINES = UINT16_MAX;
// What a listing of MOST_LINES lines reads at most: a line is at most
// SOURCE_PIECE characters and a CR LF. A longer source (one that never ends, a
// sparse file of any size) is read only as far.
constexpr size_t SOURCE_READ = size_t(MOST_LINES) * (SOURCE_PIECE + 2);

enum Mark { OTHER, FILE_MARK, EOF_MARK, LIST_MARK, NOLIST_MARK };

// The auxiliary entry of the ".file" at `i`; false when the symbol has none.
bool fileAux(const Coff& coff, size_t i, aux_file& aux) {
  const syment* first = firstAux(coff.cSymTbl, i);
  if (first == nullptr) return false;
  aux = auxAs<aux_file>(*first);
  return true;
}

// The next piece of a source text as a line reader takes it: at most 1023
// characters, up to and including a line feed, which is then dropped; a NUL
// ends what is shown (looked for only in a text that holds one).
bool nextPiece(std::string_view text, bool hasNul, size_t& at, std::string_view& piece) {
  if (at >= text.size()) return false;
  // Looked for only within the piece: a text without line ends is not searched to its end each time.
  piece = text.substr(at, SOURCE_PIECE);
  if (size_t feed = piece.find('\n'); feed != std::string_view::npos) piece = piece.substr(0, feed + 1);
  at += piece.size();
  if (!piece.empty() && piece.back() == '\n') piece.remove_suffix(1);
  if (!hasNul) return true;
  if (auto nul = piece.find('\0'); nul != std::string_view::npos) piece = piece.substr(0, nul);
  return true;
}

// A source file as a text-mode reader sees it: CR LF line ends become LF.
std::string textMode(std::string_view raw) {
  std::string text;
  text.reserve(raw.size());
  size_t from = 0;
  for (size_t cr = raw.find('\r'); cr != std::string_view::npos; cr = raw.find('\r', cr + 1)) {
    if (cr + 1 < raw.size() && raw[cr + 1] == '\n') {
      text.append(raw, from, cr - from);
      from = cr + 1;
    }
  }
  text.append(raw, from, std::string_view::npos);
  return text;
}

}  // namespace

void Coff2Cod::refreshMarks(const Coff& coff) {
  cMarkedCoff = &coff;
  const size_t n = coff.cSymTbl.size();
  cMarks.assign(n, OTHER);
  for (size_t k = 0; k < n; ++k) {
    if (k >= coff.cAuxKinds.size() || coff.cAuxKinds[k] != 0) continue;
    const syment& s = coff.cSymTbl[k];
    if (!Coff::needsString(s) && s._n_name[0] != '.') continue;  // no mark
    std::string_view name = symbolName(coff, s);
    if (name == ".file") cMarks[k] = FILE_MARK;
    else if (name == ".eof") cMarks[k] = EOF_MARK;
    else if (name == ".list") cMarks[k] = LIST_MARK;
    else if (name == ".nolist") cMarks[k] = NOLIST_MARK;
  }
  // The scans stop at the first ".file" or ".eof" and never look at the last
  // entry; getNextFileIndex stops at the first ".file" that can be listed.
  cStops = Entries();
  cListable = Entries();
  for (size_t k = 0; k + 1 < n; ++k) {
    if (cMarks[k] == FILE_MARK || cMarks[k] == EOF_MARK) cStops.at.push_back(static_cast<uint32_t>(k));
    aux_file aux;
    if (cMarks[k] == FILE_MARK && fileAux(coff, k, aux) && !(aux.x_flags & 1))
      cListable.at.push_back(static_cast<uint32_t>(k));
  }
  cListSpan = SIZE_MAX;
  cIncludeSpan = SIZE_MAX;
  cTraceIncludes = static_cast<bool>(Debug("Coff2Cod::hasInclude"));
}

// ---- the file and its line records ----

bool Coff2Cod::createListFile(Coff& coff) {
  std::string name = outputName(coff.cName, ".lst");
  if (!lineRecordsFit(coff)) return false;
  if (!cListFile.open(name, kListKind)) {
    Error::report(Error::ERROR, "Coff2Cod::createListFile()",
                  cListFile.failureText("list file '" + name + "'"));
    return false;
  }
  startListText();
  reserveLineRecords(coff);
  // The sources may have changed since they were counted.
  const bool listed = listFiles(coff) && (cOtherBlocks + lineInfoBlocks() <= size_t(COD_MAX_BLOCKS) ||
                                          tooManyBlocks(cOtherBlocks + lineInfoBlocks()));
  // A source read after the listing opened may be an output's file.
  if (!listed || !reserveOutputs(coff, false)) {
    cListUsed = 0;
    cListFile.discard();
    return false;
  }
  flushListText();
  if (!cListFile.commit()) {
    Error::report(Error::ERROR, "Coff2Cod::createListFile()",
                  cListFile.withReason("Could not write list file '" + name + "'."));
    return false;
  }
  return true;
}

bool Coff2Cod::listFiles(Coff& coff) {
  size_t position = 0;
  // Its names are views into this executable's string table. Sized as names
  // come: it holds only names the texts read ahead do not cover, most often none.
  cSourceTexts.clear(0);
  cEntryCursor = cReadCursor = 0;
  cLineCount = 0;
  lstBanner(true);
  bool listed = true;
  while (listed && getNextFileIndex(coff, position)) {
    cListOn = true;
    listed = doNextFile(coff, position);
  }
  if (listed) listUnnumbered(coff);
  cSourceTexts.clear(0);
  return listed;
}

std::vector<size_t> Coff2Cod::entryRecords(const Coff& coff) {
  std::vector<size_t> records(cLineInfoTable.size());
  if (records.empty()) return records;
  const Device& device = listDevice(coff);
  for (const auto* entries : {&cLine, &cUnnumbered})
    for (const LstLine& entry : *entries) {
      const size_t directory = device.directoryOf(entry.cPaddr);
      ++records[directory < records.size() ? directory : 0];
    }
  if (!cUnnumbered.empty()) ++records[0];  // the line that heads them
  return records;
}

size_t Coff2Cod::lineInfoBlocks() const {
  constexpr size_t perBlock = COD_BLOCK_SIZE / LineInfo::SIZE;
  size_t blocks = 0;
  for (const auto& table : cLineInfoTable) blocks += (table.size() + perBlock - 1) / perBlock;
  return blocks;
}

size_t Coff2Cod::blocksAtMost(const Coff& coff) {
  // Each listed source adds at most a record for each of its lines, and it
  // has no more lines than bytes. The sources are read here and listed from
  // the texts read, up to kKeepAtMost bytes in all; past that a source is only
  // sized, and a file the system sizes 0 may have any number of lines.
  constexpr size_t kBannerRecords = 8;
  constexpr size_t kKeepAtMost = size_t(64) << 20;
  size_t keptBytes = 0;
  cKeptTexts.assign(cFileNames.size(), std::string_view());
  std::vector<uint64_t> linesOf(cFileNames.size(), 0);
  uint64_t lines = 0;
  for (size_t k = 0; k < cFileNames.size(); ++k) {
    FileName& file = cFileNames[k];
    if (file.first == k) {
      int error = 0;
      uint64_t size = 0;
      if (keptBytes < kKeepAtMost && sourceText(file.name, &cKeptRead, error)) {
        file.kept = true;
        cKeptTexts[k] = keepText(cKeptRead);
        keptBytes += cKeptTexts[k].size();
        linesOf[k] = std::min<uint64_t>(cKeptTexts[k].size(), MOST_LINES);
      } else if (keptBytes >= kKeepAtMost && platform::regularFileSize(std::string(file.name), size)) {
        linesOf[k] = size == 0 ? MOST_LINES : std::min<uint64_t>(size, MOST_LINES);
      }
    }
    lines += linesOf[file.first];
  }
  std::vector<size_t> records = entryRecords(coff);
  if (records.empty()) return cOtherBlocks;
  const uint64_t listed = lines + cLine.size() + cUnnumbered.size() + 1;
  const uint64_t pages = cPageLength == 0 ? 1 : 1 + listed / uint64_t(std::abs(cPageLength));
  constexpr uint64_t perBlock = COD_BLOCK_SIZE / LineInfo::SIZE;
  uint64_t blocks = cOtherBlocks + (records[0] + lines + pages * kBannerRecords + perBlock - 1) / perBlock;
  for (size_t d = 1; d < records.size(); ++d) blocks += (records[d] + perBlock - 1) / perBlock;
  return size_t(std::min<uint64_t>(blocks, SIZE_MAX));
}

std::string_view Coff2Cod::keepText(std::string& text) {
  // Smaller than the blocks the allocator maps on their own: taken from the
  // heap, where a block of a megabyte was mapped and unmapped again apiece.
  constexpr size_t kBlock = size_t(64) << 10;
  // A text as large as a block keeps the room it was read into.
  if (text.size() >= kBlock) return cKeptBlocks.emplace_front(std::move(text));
  if (cKeptBlocks.empty() || cKeptBlocks.back().capacity() - cKeptBlocks.back().size() < text.size())
    cKeptBlocks.emplace_back().reserve(kBlock);
  std::string& block = cKeptBlocks.back();
  const size_t at = block.size();
  block.append(text);
  return std::string_view(block.data() + at, text.size());
}

bool Coff2Cod::lineRecordsFit(Coff& coff) {
  cOtherBlocks = blockCount() - lineInfoBlocks();
  if (blocksAtMost(coff) <= size_t(COD_MAX_BLOCKS)) return true;
  // Too close to tell: the listing is made once without its text, and its
  // records counted.
  std::vector<size_t> made;
  for (const auto& table : cLineInfoTable) made.push_back(table.size());
  cCountOnly = true;
  const bool listed = listFiles(coff);
  cCountOnly = false;
  const size_t blocks = cOtherBlocks + lineInfoBlocks();
  for (size_t d = 0; d < made.size(); ++d) cLineInfoTable[d].resize(made[d]);
  if (!listed) return false;
  return blocks <= size_t(COD_MAX_BLOCKS) || tooManyBlocks(blocks);
}

void Coff2Cod::reserveLineRecords(const Coff& coff) {
  // Every line-map entry is one record in its address's directory. Directory 0
  // has one for each source line without code: a file's last line with code
  // and a few lines after it bound most files' lines; and a banner's records
  // on every page. Room only reserved is never touched, so a bound too large
  // costs nothing, and one too small only a regrowth.
  constexpr size_t kLinesAfterCode = 16;
  constexpr size_t kBannerRecords = 8;
  std::vector<size_t> records = entryRecords(coff);
  if (records.empty()) return;
  size_t lines = kBannerRecords;
  for (size_t i = 0; i < cLine.size(); ++i) {
    if (i + 1 == cLine.size() || cLine[i + 1].cSrcndx != cLine[i].cSrcndx)
      lines += cLine[i].cLnno + kLinesAfterCode;
  }
  if (cPageLength > 0)
    lines += (lines + cLine.size() + cUnnumbered.size()) / size_t(cPageLength) * kBannerRecords;
  // Line numbers are outside input: more records than a COD file holds would
  // only be refused when it is written.
  records[0] += std::min(lines, kMostLineRecords);
  for (size_t d = 0; d < records.size(); ++d)
    cLineInfoTable[d].reserve(cLineInfoTable[d].size() + records[d]);
}

// ---- scans of the symbol table (the last entry is never looked at) ----

bool Coff2Cod::getNextFileIndex(Coff& coff, size_t& position) {
  if (position + 1 >= coff.cSymTbl.size()) return false;
  markAt(coff, position);
  size_t next = cListable.firstAtOrAfter(position);
  position = next == std::string::npos ? coff.cSymTbl.size() - 1 : next;
  return next != std::string::npos;
}

size_t Coff2Cod::Entries::firstAtOrAfter(size_t position) {
  if (cursor > at.size() || (cursor > 0 && at[cursor - 1] >= position))
    cursor = size_t(std::lower_bound(at.begin(), at.end(), position,
                                     [](uint32_t index, size_t p) { return index < p; }) -
                    at.begin());
  while (cursor < at.size() && at[cursor] < position) ++cursor;
  return cursor < at.size() ? at[cursor] : SIZE_MAX;
}

bool Coff2Cod::getEofIndex(Coff& coff, size_t& position) {
  while (position + 1 < coff.cSymTbl.size()) {
    if (markAt(coff, position++) == EOF_MARK) return true;
  }
  return false;
}

bool Coff2Cod::findInclude(Coff& coff, size_t position, uint32_t line) {
  // The ".file" or ".eof" that ends the entries after `position` decides.
  // Every line of a file asks the same span: the facts are looked up once.
  size_t i = spanEnd(coff, position);
  if (cTraceIncludes)
    std::cout << "Coff2Cod::hasInclude() - index=" << position << " line=" << line << "\n";
  if (cIncludeSpan != position) {
    cIncludeSpan = position;
    cIncludeEnd = i;
    aux_file aux;
    cIncludeFile = i != SIZE_MAX && markAt(coff, i) != EOF_MARK && fileAux(coff, i, aux) &&
                   !(aux.x_flags & 1);
    cIncludeLine = cIncludeFile ? aux.x_incline : 0;
  }
  if (!cIncludeFile) return false;
  if (cIncludeLine == line || (cIncludeLine == 0 && i == position)) {
    if (cTraceIncludes)
      std::cout << "Coff2Cod::hasInclude() - found index=" << i << " line=" << line << "\n";
    return true;
  }
  return false;
}

void Coff2Cod::applyListMarks(Coff& coff, size_t position, uint32_t line) {
  // Each line asks the same span: its marks are gathered once per span.
  size_t end = spanEnd(coff, position);
  if (cListSpan == position && cListMarks.empty()) return;
  if (cListSpan != position) {
    cListSpan = position;
    cListMarks.clear();
    size_t last = std::min(end, coff.cSymTbl.empty() ? 0 : coff.cSymTbl.size() - 1);
    for (size_t a = position; a < last; ++a) {
      int mark = markAt(coff, a);
      if (mark == LIST_MARK || mark == NOLIST_MARK)
        cListMarks.emplace_back(coff.cSymTbl[a].n_value, a);
    }
    std::sort(cListMarks.begin(), cListMarks.end());
  }
  auto it = std::lower_bound(cListMarks.begin(), cListMarks.end(),
                             std::pair<uint32_t, size_t>(line, 0));
  if (it != cListMarks.end() && it->first == line) cListOn = markAt(coff, it->second) == LIST_MARK;
}

// ---- source files ----

void Coff2Cod::gatherFileNames(const Coff& coff) {
  cFileNames.clear();
  cReadCursor = 0;
  // Sized by a count first: a table of thousands of names that grew by copies
  // touched fresh pages each time.
  size_t files = 0;
  for (auto [i, s] : primarySymbols(coff.cSymTbl)) files += s.n_sclass == C_FILE;
  cFileNames.reserve(files);
  for (auto [i, s] : primarySymbols(coff.cSymTbl)) {
    aux_file aux;
    if (s.n_sclass != C_FILE || !fileAux(coff, i, aux) || (aux.x_flags & 1)) continue;
    std::string_view name = stringAt(coff, aux.x_offset);
    if (name.data() != nullptr) cFileNames.push_back({i, name, 0, false, 0});
  }
  NameIndex names;
  names.clear(cFileNames.size());
  std::vector<size_t> first;  // by name: its first entry in cFileNames
  first.reserve(cFileNames.size());
  for (size_t k = 0; k < cFileNames.size(); ++k) {
    auto [at, added] = names.add(cFileNames[k].name);
    if (added) first.push_back(k);
    cFileNames[k].again = cFileNames[first[at]].again = !added;
    cFileNames[k].first = first[at];
  }
}

void Coff2Cod::releaseListing() {
  auto release = [](auto& table) { std::remove_reference_t<decltype(table)>().swap(table); };
  release(cLine);
  release(cUnnumbered);
  release(cFileNumber);
  release(cMarks);
  cStops = Entries();
  cListable = Entries();
  release(cListMarks);
  cListText.reset();
  cListUsed = cListRoom = 0;
  release(cFileNames);
  release(cOpenFiles);
  release(cReadBuffers);
  release(cKeptTexts);
  release(cKeptBlocks);
  release(cKeptRead);
  release(cSourcePath);
  cDisassembled.reset();
  cSourceTexts = SourceTexts();
  cMarkedCoff = nullptr;
  cListSpan = cIncludeSpan = SIZE_MAX;
  cEntryCursor = cReadCursor = 0;
  cToldLineLimit = false;
}

// A name read before (a header every module includes) is listed from the
// text read first. Only a regular file is read: a pipe or a device named as a
// source would make the listing wait, or never end.
const std::string* Coff2Cod::sourceText(std::string_view name, std::string* scratch, int& error) {
  error = 0;
  std::string* text = scratch;
  if (!scratch) {
    auto [kept, added] = cSourceTexts.add(name);
    if (!added) return kept;
    text = kept;
  }
  cSourcePath.assign(name);  // one string for every source's name, not one each
  if (platform::readRegularFileStart(cSourcePath, *text, SOURCE_READ, &error) != platform::ReadResult::read) {
    if (!scratch) cSourceTexts.removeLast();
    return nullptr;
  }
  if (text->find('\r') != std::string::npos) *text = textMode(*text);
  return text;
}

// A source that is missing or cannot be read is left out, as designed; one
// that finds no descriptor or no memory would be left out by chance, and ends
// the listing instead.
Coff2Cod::Opened Coff2Cod::notOpened(std::string_view name, int error) {
  if (error == EMFILE || error == ENFILE || error == ENOMEM) {
    Error::report(Error::ERROR, "Coff2Cod::doNextFile()",
                  "Could not open source file '" + std::string(name) + "'. " + std::strerror(error) + ".");
    return Opened::failed;
  }
  if (cCountOnly) return Opened::skipped;  // warned about when listed
  Error::report(Error::WARNING, "Coff2Cod::doNextFile()",
                "Could not open source file '" + std::string(name) +
                    "'.\nThis file will not be present in the list file.");
  return Opened::skipped;
}

Coff2Cod::Opened Coff2Cod::openListedFile(Coff& coff, size_t& position, ListedFile& file,
                                          size_t depth) {
  file = ListedFile();
  file.fileIndex = position;
  // Files open in table order: this one's gathered name and number, if any, is
  // at or after the cursor.
  while (cReadCursor < cFileNames.size() && cFileNames[cReadCursor].symbol < position)
    ++cReadCursor;
  const bool gathered =
      cReadCursor < cFileNames.size() && cFileNames[cReadCursor].symbol == position;
  std::string* scratch = nullptr;
  if (gathered && !cFileNames[cReadCursor].again) {
    while (cReadBuffers.size() <= depth) cReadBuffers.emplace_back();
    scratch = &cReadBuffers[depth];
  }
  if (gathered) {
    file.number = cFileNames[cReadCursor].number;
    file.name = cFileNames[cReadCursor].name;
  } else {
    aux_file aux;
    fileAux(coff, position, aux);
    auto number = std::lower_bound(cFileNumber.begin(), cFileNumber.end(),
                                   std::pair<int, int>(static_cast<int>(position), INT_MIN));
    file.number = number != cFileNumber.end() && number->first == static_cast<int>(position)
                      ? number->second
                      : 0;
    file.name = stringAt(coff, aux.x_offset);
    if (file.name.data() == nullptr) Coff::getName(aux, coff.cStrTbl);  // reports it, ends the run
  }
  int error = 0;
  if (gathered && cFileNames[cFileNames[cReadCursor].first].kept) {
    file.text = cKeptTexts[cFileNames[cReadCursor].first];
  } else if (const std::string* text = sourceText(file.name, scratch, error)) {
    file.text = *text;
  } else {
    const Opened opened = notOpened(file.name, error);
    if (opened == Opened::skipped) ++position;
    return opened;
  }
  file.hasNul = file.text.find('\0') != std::string_view::npos;
  // Files open in increasing order of their ".file": where each one's entries
  // start only moves on, so one cursor finds it without a search per file.
  const std::pair<int32_t, int32_t> first(static_cast<int32_t>(file.fileIndex), INT32_MIN);
  if (cEntryCursor > cLine.size() || (cEntryCursor > 0 && !(cLine[cEntryCursor - 1].key() < first)))
    cEntryCursor = static_cast<size_t>(linesAt(first.first, first.second).data() - cLine.data());
  while (cEntryCursor < cLine.size() && cLine[cEntryCursor].key() < first) ++cEntryCursor;
  file.entry = cEntryCursor;
  position += 2;
  return Opened::yes;
}

// Lists the next source file and, right after their including lines, the files it
// includes. Nesting is kept on a stack of its own, so no symbol table can exhaust
// the call stack.
bool Coff2Cod::doNextFile(Coff& coff, size_t& position) {
  if (!getNextFileIndex(coff, position)) return true;
  std::vector<ListedFile>& open = cOpenFiles;  // kept from file to file: no block for each
  open.assign(1, ListedFile());
  if (const Opened first = openListedFile(coff, position, open.back(), 0); first != Opened::yes)
    return first == Opened::skipped;
  while (!open.empty()) {
    ListedFile& file = open.back();
    if (file.line >= MOST_LINES && file.at < file.text.size()) tellLineLimit(file);
    if (file.line >= MOST_LINES || !nextPiece(file.text, file.hasNul, file.at, cSourceLine)) {
      open.pop_back();
      getEofIndex(coff, position);
      continue;
    }
    ++file.line;
    updateListOn(coff, position, file.line);
    if (cListOn) listSourceLine(coff, file);
    if (hasInclude(coff, position, file.line) && getNextFileIndex(coff, position)) {
      ListedFile included;
      const Opened opened = openListedFile(coff, position, included, open.size());
      if (opened == Opened::failed) return false;
      if (opened == Opened::yes) open.push_back(std::move(included));
    }
  }
  return true;
}

std::span<const LstLine> Coff2Cod::linesAt(int32_t srcndx, int32_t line) const {
  const std::pair<int32_t, int32_t> wanted(srcndx, line);
  auto first = std::partition_point(cLine.begin(), cLine.end(),
                                    [&](const LstLine& l) { return l.key() < wanted; });
  auto last = std::partition_point(first, cLine.end(),
                                   [&](const LstLine& l) { return l.key() == wanted; });
  return std::span<const LstLine>(first, last);
}

void Coff2Cod::listSourceLine(Coff& coff, ListedFile& file) {
  // The file's lines come in increasing order: its place in the line map only
  // moves on, past entries of lines before this one.
  const std::pair<int32_t, int32_t> wanted(static_cast<int32_t>(file.fileIndex),
                                           static_cast<int32_t>(file.line));
  while (file.entry < cLine.size() && cLine[file.entry].key() < wanted) ++file.entry;
  bool wrote = false;
  for (; file.entry < cLine.size() && cLine[file.entry].key() == wanted; ++file.entry) {
    writeCodeLine(coff, file, cLine[file.entry], !wrote);
    wrote = true;
  }
  if (wrote) return;
  addLineInfo(0, LineInfo(static_cast<int8_t>(file.number), FirstListLine | NoCode,
                          static_cast<int16_t>(file.line), 0));
  writeSourceLine(cSourceLine, file.name);
}

const Coff2Cod::Device& Coff2Cod::listDevice(const Coff& coff) {
  if (!cDeviceKnown || cDeviceProcType != coff.cOptHdr.proc_type ||
      cDeviceFlags != coff.cFileHdr.f_flags) {
    cDevice = deviceOf(coff);
    cDeviceProcType = coff.cOptHdr.proc_type;
    cDeviceFlags = coff.cFileHdr.f_flags;
    cDeviceKnown = true;
  }
  return cDevice;
}

void Coff2Cod::writeCodeLine(Coff& coff, ListedFile& file, const LstLine& entry, bool first) {
  const Device device = listDevice(coff);
  const uint32_t address = entry.cPaddr;
  addLineInfo(device.directoryOf(address),
              LineInfo(static_cast<int8_t>(file.number), first ? FirstListLine : 0,
                       static_cast<int16_t>(file.line), static_cast<int16_t>(address & 0xFFFF)));
  if (cCountOnly) return doBanner();
  listWord(file, device, entry, first ? cSourceLine : std::string_view(), first ? file.name : std::string_view());
}

// As the assembler records a line past the line numbers: a listing line without a
// source line, at the word's address.
void Coff2Cod::listUnnumbered(Coff& coff) {
  if (cUnnumbered.empty()) return;
  addLineInfo(0, LineInfo(0, ListOnly, 1, 0));
  putListText("Code without a line number (on a source line past 65535, or from a module without line numbers):");
  doBanner();
  const Device& device = listDevice(coff);
  ListedFile none;
  for (const LstLine& entry : cUnnumbered) {
    addLineInfo(device.directoryOf(entry.cPaddr),
                LineInfo(0, ListOnly, 0, static_cast<int16_t>(entry.cPaddr & 0xFFFF)));
    if (cCountOnly) doBanner();
    else listWord(none, device, entry, std::string_view(), std::string_view());
  }
}

void Coff2Cod::tellLineLimit(const ListedFile& file) {
  if (cToldLineLimit || cCountOnly) return;
  cToldLineLimit = true;
  Error::report(Error::WARNING, "Coff2Cod::doNextFile()",
                "Source file '" + std::string(file.name) + "' has more than " + std::to_string(MOST_LINES) +
                    " lines, the most a line number holds.\nAny code on its later lines is listed at the end "
                    "of the list file without its source line.");
}
