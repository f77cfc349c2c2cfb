// The COD file of the run (absolute-mode debug file) and the hex file, as the frame
// and the emitters use them (CodFile, CodTables, HexDump).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brevik {

// Start of an assembly: an empty image, the directory texts of this run.
void ResetCodImage();
void SetCodSource(const std::string& sourcePath);
void SetCodProcessor(const std::string& name);
// Creates the COD file (both modes); false with the system's reason in `why`
// when it cannot be created.
bool CreateCodFile(const std::string& path, std::string& why);
void DeleteCodFile();       // aborted runs and object mode
bool CloseCodFile();
// BuildFiles step 3: cached code blocks, the last range's memory map, its directory.
void FlushCodImage();
// BuildFiles step 7.
void ChainCodDirectories();
// BuildFiles step 9: directory 0, extended flag, symbol tables, debug messages,
// source names, line records, directory.
void CompleteCodFile();
void WriteCodSymbolBlock(const uint8_t* block512);
void WriteCodLongSymbolBlock(const uint8_t* block512);
// Pass 2: create the line-record store (start of the pass).
void CreateCodLineRecords();
// One list-file line record with the current listing position and `flags`; the
// address field holds `addressOverride` when it is not negative.
void RecordListLine(uint8_t flags, int32_t addressOverride = -1);
// Memory usage map: walks the ranges of the COD image from directory 0; each call
// reloads that range's program-memory map. False when there is no further range.
bool FirstCodRange(uint32_t& highAddress);
bool NextCodRange(uint32_t& highAddress);
void ResetCodRangeWalk();  // start of an assembly: no walk under way
void ResetCodMapReader();  // start of an assembly: no range loaded

// Stores one program word at LocationCounter and advances it (absolute mode: the
// memory image; object mode: the current section).
void StoreCodeWord(uint32_t word);
// Stores one configuration byte at LocationCounter and advances it.
void StoreConfigByte(uint8_t byte);
// Stores one byte of absolute code at LocationCounter (the caller advances it).
void StoreCodeByte(uint8_t byte);
// Set by the configuration directives while they store their words: no Warning 220
// or Error 117 for them.
void SetConfigStoreActive(bool active);
// BCDIRECT: one debugger message at the current location.
void AddCodDebugMessage(char type, const std::string& text);

// Hex output (absolute mode, no errors). False when writing failed.
void SetHexBaseName(const std::string& base);
// Whether the selected hex format can address the byte location.
bool HexFormatHolds(uint32_t location);
void ResetHexWriter();  // start of an assembly: no hex file named
bool WriteHexFile();
// The names WriteHexFile writes, in the format chosen now (none without one).
std::vector<std::string> HexFileNames();

}  // namespace brevik
