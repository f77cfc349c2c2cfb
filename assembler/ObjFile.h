// The relocatable object file of an object-mode run. Sections and symbols are
// created in pass 1, raw data, relocations and line numbers come in pass 2, and
// the counts and file offsets are completed when the file is joined at the end.
// The parts are collected in memory, so no scratch file can collide with another
// run or be left behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace brevik {

// The current section of the object file (number 0 and flags 0 when none). Flags
// keep the last opened section's flags after it is closed.
struct CurrentSectionInfo {
  int32_t Number = 0;
  std::string Name;
  uint32_t Flags = 0;
  bool Open = false;
  bool Packed = false;   // CODE_PACK: data directives emit single bytes
};
extern CurrentSectionInfo CurrentSection;
constexpr uint32_t kSectionCodeFlag = 0x0020;  // STYP_TEXT

// While DataInCode: the LocationCounter value of the data byte whose operand is
// being evaluated (data directives set it before each byte item), so that its
// relocation names that byte.
extern uint32_t DataByteLocation;

// Starts the object file (the target is replaced only when the file is written);
// false with the system's reason in `why` when it cannot be created.
bool OpenObjectFile(const std::string& path, std::string& why);
std::string GetObjectFileName();
// Start of each pass: no section is current.
void ResetObjectPass();
// Start of each run (in-process runs follow one another): an empty writer.
void ResetObjectWriter();

void SetProcessorHeader(uint16_t processorCode, int romWidth, int ramWidth, bool generic);

// Section directives. `address` is in address units; flags are the section-header
// flags (0x1000 included for a section given an address).
void OpenSection(const std::string& name, uint32_t address, uint32_t flags, bool packed);
void CloseSection();

// Creates an object-file symbol (pass 1); returns its index.
int32_t AddObjectSymbol(const std::string& name, int type, int32_t value);
void MakeSymbolGlobal(int32_t objectSymbolIndex);
// Records a relocation of the word being emitted (pass 2, type PendingRelocType);
// false when it could not, so that the caller reports Error 151.
bool AddRelocation(int32_t objectSymbolIndex, int32_t offset);
void StoreObjectByte(uint8_t byte);  // pass 2
// The first `count` (1 or 2) of the two bytes, in this order.
void StoreObjectBytes(uint8_t first, uint8_t second, int count);
// The line-number entry of the current source line at the current location (pass 2;
// the code store calls it for every word and configuration byte).
void WriteLineRecord();
// Pass 1 stores nothing: it counts the bytes and line records pass 2 will store in
// the current section, so that pass 2 takes their room at once.
void CountObjectStores(size_t bytes, size_t lineRecords);

// Pass-1 symbols of source files and LIST/NOLIST.
void WriteFileSymbol(const std::string& sourcePath);
void WriteEofSymbol();
void WriteListSymbol();
void WriteNolistSymbol();

// BuildFiles: joins and writes the object file; false when that failed. A module
// with errors is not written, so an older file of the name stays whole.
bool WriteObjectFile();
// Failed runs: drops the object file of this run.
void DeleteObjectFile();

// The f_timdat of the run: local date and time in seconds since 1970 plus the
// offset that the TZ variable gives (18000 without a valid one).
uint32_t CoffTimeStamp();
// The offset of one environment entry such as "TZ=EST5"; false when the entry is
// no valid TZ entry.
bool TimeZoneEntryOffset(const std::string& entry, int32_t& offset);

}  // namespace brevik
