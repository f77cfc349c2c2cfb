// The hex file of an absolute assembly, read back from the COD file: the ranges in
// their directory chain, each range's code blocks in record windows, and only the
// bytes that its memory map names. Six formats: INHX32, INHX8M, the INHX8S pair,
// INHX16, S-records with 16-bit addresses and a printable dump.
#include <cstdio>

#include "assembler/CodWriterInternal.h"
#include "assembler/NewTypes.h"
#include "assembler/OutputKinds.h"
#include "assembler/ToolBox.h"
#include "objfile/IntelHex.h"
#include "platform/OutputFile.h"

namespace brevik {

namespace {

// fLineCounter is checked against this in NextOutputLine; once it goes past 55, the ASCII dump
// ends the page with a form feed and starts the header again.
constexpr int kAsciiPageLines = 55;  // the line counter beyond which a page ends
// A window is 16 bytes in most formats. INHX8S uses 32 so that each half-file record still carries
// up to 16 bytes, and the ASCII dump uses 32 to print 32 bytes per line.
constexpr uint32_t kMaxWindow = 32;  // bytes of the block that one record covers at most

// The base name set by SetHexBaseName and cleared by ResetHexWriter; HexFileNames adds the
// extension.
std::string HexFileName;

class HexWriter {
 public:
  explicit HexWriter(int format)
      : fFormat(format),
        fWindow(format == FormatInhx8sLow || format == FormatInhx8sHigh || format == FormatAscii
                    ? kMaxWindow
                    : 16) {}

  // Writes every line of the file; false when a write failed.
  bool Write(platform::OutputFile& file) {
    // The first range of the directory chain is loaded. fDirectoriesLeft caps how many ranges are
    // followed, so a chain that loops back on itself still ends.
    LoadCodRange(0);
    fDirectoriesLeft = kMaxCodRanges;
    // An INHX32 file opens with the upper 16 address bits of its first range.
    if (fFormat == FormatInhx32 && !PutLine(file, LinearAddressRecord())) return false;
    while (!fDone)
      if (!PutLine(file, NextOutputLine())) return false;
    return true;
  }

 private:
  static bool PutLine(platform::OutputFile& file, const std::string& line) {
    // Every line, including the form feed and empty header lines, ends in CR LF.
    return file.write(line + "\r\n");
  }

  int HeaderCount() const {
    // S1 has one header line, its S0 record. ASCII has eight, indexes 0 to 7, some of them empty.
    return fFormat == FormatS1 ? 1 : fFormat == FormatAscii ? 8 : 0;
  }

  std::string NextOutputLine() {
    if (fHeaderIndex < HeaderCount()) return HexHeaderLine();
    if (fFormat == FormatAscii && fLineCounter > kAsciiPageLines) {
      fLineCounter = 0;
      fHeaderIndex = 0;
      ++fPage;
      return "\f";
    }
    return NextHexLine();
  }

  std::string NextHexLine() {
    fLine.clear();
    // Empty index slots and windows that the memory map clips to nothing leave fLine empty, so the
    // loop goes on. AdvanceDirectory may fill fLine with a linear address record or the end
    // record.
    while (fLine.empty() && !fDone) {
      if (fPiece >= COD_INDEX_SLOTS) {
        AdvanceDirectory();
        continue;
      }
      uint16_t block = uint16_t(CodDirectory().Index[fPiece]);
      if (block == 0) {
        ++fPiece;
        continue;
      }
      // The block is read only when its first window starts; later windows and runs use the bytes
      // already in fBlock.
      if (fWindowIndex == 0 && fFirst == 0) ReadCodBlock(block, fBlock);
      MakeRecord();
      AdvanceWindow();
    }
    ++fLineCounter;
    return fLine;
  }

  // Each index slot covers a 512-byte piece. For example, piece 3, window 2 and 16-byte windows
  // give 1536 + 32 = 1568.
  uint32_t WindowOffset() const { return uint32_t(fPiece) * 512 + fWindowIndex * fWindow; }

  void AdvanceWindow() {
    // A run that stopped before the window's end means the next run starts just after it in the
    // same window. Otherwise the next window starts, and after 512 / fWindow windows the next
    // piece.
    if (fLast + 1 < fWindow) {
      fFirst = fLast + 1;
      return;
    }
    fFirst = 0;
    if (++fWindowIndex == 512 / fWindow) {
      fWindowIndex = 0;
      ++fPiece;
    }
  }

  void AdvanceDirectory() {
    uint16_t next = uint16_t(CodDirectory().NextDir);
    // A next-directory entry of 0 ends the chain, and so does running out of fDirectoriesLeft; the
    // end record is then the last line.
    if (next == 0 || --fDirectoriesLeft <= 0) {
      fLine = EndRecord();
      fDone = true;
      return;
    }
    LoadCodRange(next);
    fPiece = 0;
    fWindowIndex = 0;
    fFirst = 0;
    // A new range may have other high address bits, so INHX32 restates them.
    if (fFormat == FormatInhx32) fLine = LinearAddressRecord();
  }

  uint8_t ByteAt(uint32_t index) const { return *BytesAt(index); }
  const uint8_t* BytesAt(uint32_t index) const {
    return &fBlock.bytes[fWindowIndex * fWindow + index];
  }

  void IntelRecord(IntelHexType type, uint32_t address, const uint8_t* bytes, uint32_t size) {
    fLine.clear();
    appendIntelHexRecord(fLine, type, uint16_t(address), bytes, size);
  }

  // An S-record: StartRecord, its bytes, EndMotorola.
  void StartRecord(const char* mark) {
    fLine = mark;
    fSum = 0;
  }

  void AppendByte(uint8_t byte) {
    fLine += Hex2(byte);
    fSum = uint8_t(fSum + byte);
  }

  void AppendWord16(uint32_t value) {
    AppendByte(uint8_t((value >> 8) & 0xFF));
    AppendByte(uint8_t(value & 0xFF));
  }

  // The checksum is the one's complement of the byte sum of count, address and data. For example,
  // the end record S9030000FC sums 03 + 00 + 00 = 03, and ~03 is FC.
  void EndMotorola() { fLine += Hex2(uint8_t(~fSum)); }

  uint32_t WordAddress(uint32_t first) const {
    uint32_t high = uint16_t(CodDirectory().HighAddr);
    // Word formats address words, not bytes. For example, high 1 and byte offset 0x20 give
    // (0x10020 / 2) & 0xFFFF = 0x8010.
    return ((high * 0x10000 + WindowOffset() + first) / 2) & 0xFFFF;
  }

  void MakeRecord() {
    uint32_t offset = WindowOffset();
    // When the memory map names no bytes here, no record is made and fLine stays empty.
    if (!ClipToMemoryMap(offset, fWindow, fFirst, fLast)) return;
    uint32_t f = fFirst, l = fLast, n = l - f + 1;
    switch (fFormat) {
      case FormatInhx8m:
      case FormatInhx32:
        IntelRecord(IntelHexType::data, offset + f, BytesAt(f), n);
        break;
      case FormatInhx8sLow:
      case FormatInhx8sHigh: {
        // Every other byte of the window; a byte without its partner in the run is left out.
        uint8_t half[kMaxWindow / 2];
        uint32_t count = 0;
        // For example, with f = 0 and l = 7, the low file takes bytes 0, 2, 4 and 6 and the high
        // file takes 1, 3, 5 and 7. Each file holds one byte per word, so the address is a word
        // address.
        for (uint32_t i = fFormat == FormatInhx8sLow ? f : f + 1;
             fFormat == FormatInhx8sLow ? i < l : i <= l; i += 2)
          half[count++] = ByteAt(i);
        IntelRecord(IntelHexType::data, WordAddress(f), half, count);
        break;
      }
      case FormatInhx16: {
        // Whole words, high byte first; the count field counts words.
        uint8_t swapped[kMaxWindow];
        uint32_t count = 0;
        for (uint32_t i = f; i + 1 <= l; i += 2) {
          swapped[count++] = ByteAt(i + 1);
          swapped[count++] = ByteAt(i);
        }
        fLine.clear();
        // This form takes the count field explicitly, here n / 2 words, rather than the count of
        // data bytes.
        appendIntelHexRecord(fLine, uint8_t(n / 2), uint16_t(WordAddress(f)), IntelHexType::data,
                             swapped, count);
        break;
      }
      case FormatS1:
        StartRecord("S1");
        // The count field covers the two address bytes, the n data bytes and the checksum.
        AppendByte(uint8_t(n + 3));
        AppendWord16(offset + f);
        for (uint32_t i = f; i <= l; ++i) AppendByte(ByteAt(i));
        EndMotorola();
        break;
      case FormatAscii:
        fLine = AsciiDumpLine(offset);
        // The dump prints the whole window whatever the run. Setting fLast to the window's end
        // makes AdvanceWindow move to the next window.
        fLast = fWindow - 1;
        break;
      default:
        break;
    }
  }

  std::string AsciiDumpLine(uint32_t offset) const {
    // Each byte is printed in hex, with a wider gap after the sixteenth. The text column masks
    // each byte to 7 bits and shows control codes as blanks.
    std::string line = Hex4(uint16_t(CodDirectory().HighAddr)) + " " + Hex4(offset) + "  ";
    std::string text;
    for (uint32_t i = 0; i < fWindow; ++i) {
      uint8_t byte = ByteAt(i);
      line += Hex2(byte) + (i == 15 ? "  " : " ");
      char shown = char(byte & 0x7F);
      text += shown >= 0x20 ? shown : ' ';
    }
    return line + "  " + text;
  }

  std::string LinearAddressRecord() {
    uint16_t high = uint16_t(CodDirectory().HighAddr);
    // The data of the linear address record is the range's high address, high byte first.
    const uint8_t upper[2] = {uint8_t(high >> 8), uint8_t(high & 0xFF)};
    IntelRecord(IntelHexType::linearAddress, 0, upper, 2);
    return fLine;
  }

  std::string EndRecord() {
    if (fFormat == FormatS1) return "S9030000FC";
    if (fFormat == FormatAscii) return "";
    IntelRecord(IntelHexType::end, 0, nullptr, 0);
    return fLine;
  }

  std::string HexHeaderLine() {
    int index = fHeaderIndex++;
    const Directory& directory = CodDirectory();
    if (fFormat == FormatS1) {
      std::string source = Directory::getText(directory.SourceLen, directory.Source);
      StartRecord("S0");
      AppendByte(uint8_t(source.size() + 3));
      AppendWord16(0);
      for (char c : source) AppendByte(uint8_t(c));
      EndMotorola();
      return fLine;
    }
    // Index 0 gives an empty line.
    switch (index) {
      case 1: return "Source File : " + Directory::getText(directory.SourceLen, directory.Source);
      case 2: return "Date        : " + DateLine(Directory::getText(directory.DateLen, directory.Date));
      case 3: return "Time        : " + TimeLine(directory.Time);
      case 4: return "Version     : " + Directory::getText(directory.VersionLen, directory.Version);
      case 5: return "Notice      : ";
      case 6: return "Page Number : " + std::to_string(fPage);
      // Header lines do not pass through NextHexLine, so the counter is set here to count them
      // toward the page length.
      case 7: fLineCounter = 7; return "";
      default: return "";
    }
  }

  // "ddmmmyy" shown as dd-mmm-yy.
  static std::string DateLine(const std::string& date) {
    if (date.size() < 7) return date;
    return date.substr(0, 2) + "-" + date.substr(2, 3) + "-" + date.substr(5, 2);
  }

  static std::string TimeLine(int16_t time) {
    // The time is kept as hhmm. For example, 1435 gives "2:35 p.m." and 905 gives "9:05 a.m.".
    int hour = time / 100, minute = time % 100;
    char minutes[4];
    std::snprintf(minutes, sizeof minutes, "%02d", minute);
    if (hour <= 12) return std::to_string(hour) + ":" + minutes + " a.m.";
    return std::to_string(hour - 12) + ":" + minutes + " p.m.";
  }

  const int fFormat;
  const uint32_t fWindow;
  Block fBlock;
  int fPiece = 0;
  uint32_t fWindowIndex = 0;
  uint32_t fFirst = 0;
  uint32_t fLast = 0;
  std::string fLine;
  uint8_t fSum = 0;
  bool fDone = false;
  int fHeaderIndex = 0;
  int fLineCounter = 0;
  int fPage = 1;
  int fDirectoriesLeft = 0;
};

// One hex file of `format`, an output of `kind`; false when the COD file or
// the hex file failed.
bool WriteOneHexFile(const std::string& name, int format, const char* kind) {
  // The hex data is read back from the COD file, so it must be open again before writing.
  if (!ReopenCodFile()) return false;
  platform::OutputFile file;
  if (!file.open(name, kind)) {
    CannotOpenBox(name, "hex file", file.error());
    return false;
  }
  HexWriter writer(format);
  // The file is committed only when every line was written; either failure reports a write error.
  if (writer.Write(file) && file.commit()) return true;
  CannotWriteBox(file, "hex file");
  return false;
}

}  // namespace

void SetHexBaseName(const std::string& base) { HexFileName = base; }

bool HexFormatHolds(uint32_t location) {
  int format = Options.HexFormat;
  // Word-addressed formats halve the location, so up to 0x1FFFF they still fit 16 bits. For
  // example, 0x18000 becomes 0xC000. INHX32 and the ASCII dump hold any location.
  if (location < 0x10000) return true;
  bool wide = format == FormatInhx32 || format == FormatAscii;
  if (location < 0x20000)
    return wide || format == FormatInhx8sLow || format == FormatInhx8sHigh || format == FormatInhx16;
  return wide;
}

void ResetHexWriter() { HexFileName.clear(); }

// The base name is the source's name up to its last dot and may hold dots of its
// own ("prog.v2"), so the format's extension is always added; INHX8S writes both
// files, and either one failing fails the run.
bool WriteHexFile() {
  const std::vector<std::string> names = HexFileNames();
  bool written = WriteOneHexFile(names.front(), Options.HexFormat, kHexKind);
  // The call comes before "&& written", so the high file is written even when the low file failed.
  if (names.size() > 1) written = WriteOneHexFile(names.back(), FormatInhx8sHigh, kHexHighKind) && written;
  return written;
}

std::vector<std::string> HexFileNames() {
  const int format = Options.HexFormat;
  if (format == FormatNone) return {};
  if (format == FormatInhx8sLow) return {HexFileName + ".HXL", HexFileName + ".HXH"};
  return {HexFileName + (format == FormatAscii ? ".ASC" : ".HEX")};
}

}  // namespace brevik
