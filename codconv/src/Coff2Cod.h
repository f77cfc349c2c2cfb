// The conversion of one executable into a COD image and an absolute listing.
// A Coff2Cod is the COD image it fills: transform runs the phases in their fixed
// order, then the caller numbers and writes the image through its Cod base.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codfile/Cod.h"
#include "codconv/src/LstLine.h"
#include "codconv/src/SourceTexts.h"
#include "objfile/CoffFile.h"
#include "platform/OutputFile.h"

class Coff2Cod : public Cod {
 public:
  bool cListOn = true;
  int cPageLength = 0;
  int cLineCount = 0;
  std::string_view cSourceLine;  // the source line being listed, in its file's text
  platform::OutputFile cListFile;
  // Both serve the listing and are freed when transform ends.
  // (index of a source-file symbol, its COD file number), by index: pairs side
  // by side rather than thousands of tree nodes.
  std::vector<std::pair<int, int>> cFileNumber;
  // Every line-number entry of the code sections, ordered by source index, then
  // line; entries of one line keep the order of their section names.
  std::vector<LstLine> cLine;
  // The words of the code sections the modules gave that no line-number entry
  // covers, in address order: words of source lines past those a line number
  // holds (65,535), or of a module that gave no line numbers. Listed after
  // every source, without a source line.
  std::vector<LstLine> cUnnumbered;

  // The entries of one line of one source file, in listing order.
  std::span<const LstLine> linesAt(int32_t srcndx, int32_t line) const;

  Coff2Cod() = default;

  // Runs every phase; the object itself, or null as soon as a phase fails.
  // The executable's section contents, relocations, line numbers and section
  // numbers are emptied once the phases that read them are done; its headers,
  // symbols and strings stay.
  Cod* transform(Coff& coff, int pageLength, bool noListing);

  // The output names: the executable's path with the extension of its last
  // component replaced, so both outputs lie beside the executable.
  static std::string outputName(const std::string& exePath, const char* extension);

  // Names viewed where the executable keeps them, without a copy. stringAt: the
  // string-table text at `offset`, a view without data when there is none.
  // symbolName: a symbol's name as Coff::getName gives it; a long name the table
  // lacks is reported by getName, which ends the run.
  static std::string_view stringAt(const Coff& coff, uint32_t offset);
  static std::string_view symbolName(const Coff& coff, const syment& s);

  // Checks that transform needs before any phase: a processor code the device
  // database holds.
  bool checkExecutable(Coff& coff);
  // The COD file and the listing in the run's list (RunFiles), each a kind of
  // its own. Reserved before any phase, against the executable and each
  // other, and again before the listing is committed, against the sources it
  // read; false, with the error told, when one would replace a file of the run.
  static constexpr char kCodKind[] = "dorrit:cod";
  static constexpr char kListKind[] = "dorrit:listing";
  bool reserveOutputs(const Coff& coff, bool noListing);

  // ---- phases, in the order transform calls them ----
  void buildLineMap(Coff& coff);
  void createDirectory(Coff& coff);
  bool createRawDataAndMemoryMap(Coff& coff);
  bool createSourceFileInfo(Coff& coff);
  void createSymbolTables(Coff& coff);
  bool createListFile(Coff& coff);
  // Frees the tables of the executable that the phases after them no longer read.
  static void releaseSectionTables(Coff& coff);
  static void releaseSectionNumbers(Coff& coff);

  // ---- listing steps ----
  void lstBanner(bool first);
  // Counts a listed line; every page length of them starts a page. Asked for
  // every line: inline.
  void doBanner() {
    ++cLineCount;
    if (cPageLength != 0 && cLineCount % cPageLength == 0) lstBanner(false);
  }
  // False after an error that ends the listing.
  bool doNextFile(Coff& coff, size_t& position);
  bool getNextFileIndex(Coff& coff, size_t& position);
  bool getEofIndex(Coff& coff, size_t& position);
  // Both are asked for every listed line, each line of a file about the same
  // span: what was worked out for the span answers inline. A span is forgotten
  // with the marks it was worked out from, so one worked out for this table
  // still holds.
  bool hasInclude(Coff& coff, size_t position, uint32_t line) {
    if (cMarkedCoff == &coff && cIncludeSpan == position && !cTraceIncludes)
      return cIncludeFile &&
             (cIncludeLine == line || (cIncludeLine == 0 && cIncludeEnd == position));
    return findInclude(coff, position, line);
  }
  void updateListOn(Coff& coff, size_t position, uint32_t line) {
    if (cMarkedCoff == &coff && cListSpan == position && cListMarks.empty()) return;
    applyListMarks(coff, position, line);
  }

 private:
  // One source file being listed: the position of its ".file", its COD file number,
  // its text and how far it has been read.
  struct ListedFile {
    size_t fileIndex = 0;
    int number = 0;
    std::string_view name;  // in the executable's string table
    std::string_view text;  // in cSourceTexts
    bool hasNul = false;  // whether the text holds a NUL anywhere
    size_t at = 0;
    uint32_t line = 0;
    uint8_t wordCount = 1;
    size_t entry = 0;  // the first line-map entry not yet passed
  };
  struct Device {
    int family = 0;
    uint32_t bytesPerLocation = 2;
    bool extended = false;
    // log2 of the locations in 64 KB of bytes where they are a power of two
    // (every core family's), else -1.
    int directoryShift = 15;
    // The directory of the line record of the word at `address`, one per 64 KB
    // of bytes: asked for every listed word, where a division was half the
    // time it took to record the word.
    uint32_t directoryOf(uint32_t address) const {
      return directoryShift >= 0 ? address >> directoryShift : address / (65536 / bytesPerLocation);
    }
  };

  static Device deviceOf(const Coff& coff);
  // deviceOf for the listing, worked out again only when the header changes: the
  // device table is searched by processor code, once per listed word otherwise.
  const Device& listDevice(const Coff& coff);
  // The marker kind of symbol-table entry i, worked out once per executable; the
  // scans ask it for every entry they pass, so the check is inline.
  bool marksKnown(const Coff& coff) const {
    return cMarkedCoff == &coff && cMarks.size() == coff.cSymTbl.size();
  }
  int markAt(const Coff& coff, size_t i) {
    if (!marksKnown(coff)) refreshMarks(coff);
    return cMarks[i];
  }
  bool findInclude(Coff& coff, size_t position, uint32_t line);
  void applyListMarks(Coff& coff, size_t position, uint32_t line);
  void refreshMarks(const Coff& coff);
  enum class Opened { yes, skipped, failed };
  // Opens the ".file" at `position` as the file at `depth` of cOpenFiles.
  Opened openListedFile(Coff& coff, size_t& position, ListedFile& file, size_t depth);
  Opened notOpened(std::string_view name, int error);
  // The text of the source file `name`, read into `scratch` or, without it,
  // kept under its name; null when it cannot be read, with `error` the
  // system's reason when it failed to open or read, else 0.
  const std::string* sourceText(std::string_view name, std::string* scratch, int& error);
  void gatherFileNames(const Coff& coff);
  // Frees the line map, the marks, the source texts and the other tables the
  // listing alone reads.
  void releaseListing();
  void listSourceLine(Coff& coff, ListedFile& file);
  void writeCodeLine(Coff& coff, ListedFile& file, const LstLine& entry, bool first);
  // Fills cUnnumbered from the section contents and line numbers.
  void findUnnumbered(const Coff& coff);
  // The word of `entry` in the listing: its address, value and disassembly, and
  // the source line and file name given.
  void listWord(ListedFile& file, const Device& device, const LstLine& entry, std::string_view source,
                std::string_view fileName);
  // Lists cUnnumbered under a line that says what it is.
  void listUnnumbered(Coff& coff);
  // Warns, once per run, that `file` is listed only up to its line 65,535.
  void tellLineLimit(const ListedFile& file);
  // The text of the word at `address` ("??? Illegal Opcode" for no instruction),
  // with file.wordCount set as disasm sets it.
  std::string_view disassembly(ListedFile& file, const Device& device, uint32_t address,
                               uint16_t word, uint16_t next);
  void writeListLine(std::string_view address, std::string_view value,
                     std::string_view disassembly, std::string_view source,
                     std::string_view file);
  // writeListLine of a source line without code: most lines of a listing.
  void writeSourceLine(std::string_view source, std::string_view file);
  // Puts `file` at `at` and ends the line being laid.
  void endListLine(char* at, std::string_view file);
  // Lists every source file in turn; false after an error that ends the listing.
  bool listFiles(Coff& coff);
  // The COD line records of the line-map entries, by directory.
  std::vector<size_t> entryRecords(const Coff& coff);
  // Room in the COD line records for what the listing will add to them.
  void reserveLineRecords(const Coff& coff);
  // Whether the COD file holds the line records the listing will add, found
  // before any listing text is written; false after the error is reported.
  bool lineRecordsFit(Coff& coff);
  // At least as many blocks as the COD file takes with the listing's records.
  size_t blocksAtMost(const Coff& coff);
  // The blocks of the line records made so far.
  size_t lineInfoBlocks() const;
  // Readies the block the listing text is laid in, once the list file is open.
  void startListText();
  void putListText(std::string_view text);
  // `n` bytes at the end of the listing text to fill; asked for every line,
  // inline where the block has the room.
  char* listSpace(size_t n) {
    if (cListUsed + n > cListRoom) makeListRoom(n);
    char* at = cListText.get() + cListUsed;
    cListUsed += n;
    return at;
  }
  // Room for `n` more bytes of listing text.
  void makeListRoom(size_t n);
  void flushListText();
  // Hands the listing file the whole chunks of the text, once it holds one.
  void passListChunks();
  // One record per listing line: inline.
  void addLineInfo(size_t directory, const LineInfo& record) {
    if (directory >= cLineInfoTable.size()) directory = 0;
    cLineInfoTable[directory].push_back(record);
  }
  // The first ".file" or ".eof" at or after `position`, passing over the last
  // entry as every scan does; npos when there is none.
  size_t spanEnd(const Coff& coff, size_t position) {
    if (position >= coff.cSymTbl.size()) return SIZE_MAX;
    markAt(coff, position);
    return cStops.firstAtOrAfter(position);
  }

  // The most line records a COD file holds.
  static constexpr size_t kMostLineRecords = size_t(COD_MAX_BLOCKS) * (COD_BLOCK_SIZE / LineInfo::SIZE);

  std::string cTimeStamp;
  bool cToldLineLimit = false;
  // The listing only counts its line records, writing no text and reporting
  // no source it leaves out: the count that tells whether the COD file holds them.
  bool cCountOnly = false;
  size_t cOtherBlocks = 0;  // the COD file's blocks but those of line records
  const Coff* cMarkedCoff = nullptr;
  bool cDeviceKnown = false;
  uint32_t cDeviceProcType = 0;
  uint16_t cDeviceFlags = 0;
  Device cDevice;
  std::vector<uint8_t> cMarks;
  // Worked out with the marks, in increasing order, each index in 32 bits as
  // the file header counts them: the entries a span ends at (".file" and
  // ".eof"), and those getNextFileIndex stops at. A table of the answer for
  // every entry took 300 KB of fresh pages on an executable of 5,000 modules.
  struct Entries {
    std::vector<uint32_t> at;  // in increasing order
    size_t cursor = 0;  // every entry before it lies before the last position asked
    // The first entry at or after `position`, npos when there is none. The
    // listing asks in increasing order: the cursor moves on rather than
    // searching each time.
    size_t firstAtOrAfter(size_t position);
  };
  Entries cStops;
  Entries cListable;
  // The ".list"/".nolist" entries of the span that starts at cListSpan, by value
  // and then by index, so a line finds the first of its value in one search.
  size_t cListSpan = SIZE_MAX;
  std::vector<std::pair<uint32_t, size_t>> cListMarks;
  // What decides hasInclude for the span that starts at cIncludeSpan: whether
  // it ends in a ".file" that can be included, and that file's including line.
  size_t cIncludeSpan = SIZE_MAX;
  size_t cIncludeEnd = SIZE_MAX;  // spanEnd of cIncludeSpan
  bool cIncludeFile = false;
  uint32_t cIncludeLine = 0;
  bool cTraceIncludes = false;
  // Listing text not yet handed to cListFile: one block for the whole listing,
  // each line laid into it in place (a line made by appending to a string took
  // a tenth of the listing's instructions).
  std::unique_ptr<char[]> cListText;
  size_t cListUsed = 0;
  size_t cListRoom = 0;
  size_t cEntryCursor = 0;  // line-map entries of the files opened so far lie before it
  SourceTexts cSourceTexts;  // names viewed in the executable's string table
  // Every ".file" entry with an auxiliary entry, not flagged, whose name the
  // string table holds, in table order: its name, looked up once for the
  // phases that ask (the look-up is a tree search), and its COD file number
  // once createSourceFileInfo has given one; cReadCursor is how far the
  // listing has come in them.
  struct FileName {
    size_t symbol;
    std::string_view name;
    int number;
    bool again;  // the name is given more than once: its text is kept
    size_t first;  // the entry that first gives this name
    bool kept = false;  // on the first entry: its text is in cKeptTexts
  };
  std::vector<FileName> cFileNames;  // until transform ends
  std::vector<ListedFile> cOpenFiles;  // the file listed and those including it
  // The text of a file named once, by its depth in cOpenFiles: read into room
  // kept from file to file rather than a fresh block for each of thousands.
  std::deque<std::string> cReadBuffers;
  // The texts that blocksAtMost read to bound the listing, by the position in
  // cFileNames of their name's first entry, listed from there: each source is
  // opened once, not sized and then read.
  std::vector<std::string_view> cKeptTexts;
  // Where those texts lie: side by side in blocks that never move, each read
  // into cKeptRead first. A block of its own for each of thousands of sources
  // cost an allocation and a free apiece.
  std::deque<std::string> cKeptBlocks;
  std::string cKeptRead;
  // A copy of `text` in cKeptBlocks.
  std::string_view keepText(std::string& text);
  std::string cSourcePath;  // the name of the source being read
  // The text of words recently disassembled whose text does not depend on their
  // address, by word, family and mode, and by the next word where the text
  // reads it: the modules of a program repeat a few instructions, and
  // disassembling each again was a tenth of the listing's instructions.
  struct Disassembled {
    uint64_t key = UINT64_MAX;  // no key that is looked up
    uint16_t next = 0;
    bool readsNext = false;
    bool valid = false;
    uint8_t wordCount = 0;
    uint8_t length = 0;
    char text[26] = {};
  };
  static constexpr size_t kDisassembledSlots = 1024;
  std::unique_ptr<Disassembled[]> cDisassembled;
  size_t cReadCursor = 0;
};
