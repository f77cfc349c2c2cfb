// Minimal bodies until the object file writer lands.
#include "assembler/ObjFile.h"

namespace brevik {

CurrentSectionInfo CurrentSection;

bool OpenObjectFile(const std::string&) { return true; }
void WriteFileSymbol(const std::string&) {}
void WriteEofSymbol() {}
int32_t AddObjectSymbol(const std::string&, int, int32_t) { return -1; }
void MakeSymbolGlobal(int32_t) {}
bool AddRelocation(int32_t, int32_t) { return false; }
void StoreObjectByte(uint8_t) {}
void SetProcessorHeader(uint16_t, int, int, bool) {}
bool WriteObjectFile() { return true; }
void DeleteObjectFile() {}

}  // namespace brevik
