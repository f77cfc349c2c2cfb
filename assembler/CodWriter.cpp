// Minimal bodies until the COD memory image, the COD tables and the hex writers
// land: the frame runs, nothing is written.
#include "assembler/CodWriter.h"

#include "assembler/NewTypes.h"

namespace brevik {

void SetCodSource(const std::string&) {}
void SetCodProcessor(const std::string&) {}
bool CreateCodFile(const std::string&) { return true; }
void DeleteCodFile() {}
void CloseCodFile() {}
void FlushCodImage() {}
void ChainCodDirectories() {}
void CompleteCodFile() {}
void WriteCodSymbolBlock(const uint8_t*) {}
void WriteCodLongSymbolBlock(const uint8_t*) {}
void CreateCodLineRecords() {}
void RecordListLine(uint8_t, int32_t) {}
bool FirstCodRange(uint32_t&) { return false; }
bool NextCodRange(uint32_t&) { return false; }

void StoreCodeWord(uint32_t) { Pass.LocationCounter += 2; }
void StoreCodeByte(uint8_t) { Pass.LocationCounter += 1; }

void SetHexBaseName(const std::string&) {}
bool WriteHexFile() { return true; }

}  // namespace brevik
