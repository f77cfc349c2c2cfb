// The relocatable object file of the run, as the frame uses it. The object writer
// fills these in.
#pragma once

#include <cstdint>
#include <string>

namespace brevik {

// The current section of the object file (number 0 and flags 0 when none).
struct CurrentSectionInfo {
  int32_t Number = 0;
  std::string Name;
  uint32_t Flags = 0;
  bool Open = false;
};
extern CurrentSectionInfo CurrentSection;
constexpr uint32_t kSectionCodeFlag = 0x0020;  // STYP_TEXT

bool OpenObjectFile(const std::string& path);
void WriteFileSymbol(const std::string& sourcePath);
void WriteEofSymbol();
// Creates an object-file symbol; returns its index.
int32_t AddObjectSymbol(const std::string& name, int type, int32_t value);
void MakeSymbolGlobal(int32_t objectSymbolIndex);
// Records a relocation of the word being emitted; false when it could not.
bool AddRelocation(int32_t objectSymbolIndex, int32_t offset);
void StoreObjectByte(uint8_t byte);
void SetProcessorHeader(uint16_t processorCode, int romWidth, int ramWidth, bool generic);
// BuildFiles: writes the object file; false when that failed.
bool WriteObjectFile();
void DeleteObjectFile();

}  // namespace brevik
