// The conversion of one executable into a COD image and an absolute listing.
// A Coff2Cod is the COD image it fills: transform runs the phases in their fixed
// order, then the caller numbers and writes the image through its Cod base.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "codconv/src/Cod.h"
#include "codconv/src/LstLine.h"
#include "objfile/CoffFile.h"
#include "platform/OutputFile.h"

class Coff2Cod : public Cod {
 public:
  bool cListOn = true;
  int cPageLength = 0;
  int cLineCount = 0;
  std::string cSourceLine;  // the source line being listed
  std::string cListLine;    // the formatted listing line
  platform::OutputFile cListFile;
  std::map<int, int> cFileNumber;  // index of a source-file symbol -> COD file number
  std::map<int32_t, std::map<int32_t, std::list<LstLine>>> cLine;  // source index -> line -> entries

  Coff2Cod() = default;

  // Runs every phase; the object itself, or null as soon as a phase fails.
  Cod* transform(Coff& coff, int pageLength, bool noListing);

  // The output names: the executable's path with the extension of its last
  // component replaced, so both outputs lie beside the executable.
  static std::string outputName(const std::string& exePath, const char* extension);

  // Checks that transform needs before any phase: a processor code the device
  // database holds, and outputs that do not replace the executable.
  bool checkExecutable(Coff& coff, bool noListing);

  // ---- phases, in the order transform calls them ----
  void buildLineMap(Coff& coff);
  void createDirectory(Coff& coff);
  bool createRawDataAndMemoryMap(Coff& coff);
  bool createSourceFileInfo(Coff& coff);
  void createSymbolTables(Coff& coff);
  bool createListFile(Coff& coff);

  // ---- listing steps ----
  void lstBanner(bool first);
  void doBanner();
  bool doNextFile(Coff& coff, size_t& position);
  bool getNextFileIndex(Coff& coff, size_t& position);
  bool getEofIndex(Coff& coff, size_t& position);
  bool hasInclude(Coff& coff, size_t position, uint32_t line);
  void updateListOn(Coff& coff, size_t position, uint32_t line);

 private:
  struct ListedFile;
  struct Device {
    int family = 0;
    uint32_t bytesPerLocation = 2;
    bool extended = false;
  };

  static Device deviceOf(const Coff& coff);
  // deviceOf for the listing, worked out again only when the header changes: the
  // device table is searched by processor code, once per listed word otherwise.
  const Device& listDevice(const Coff& coff);
  // The marker kind of symbol-table entry i, worked out once per executable.
  int markAt(const Coff& coff, size_t i);
  bool openListedFile(Coff& coff, size_t& position, ListedFile& file);
  void listSourceLine(Coff& coff, ListedFile& file);
  void writeCodeLine(Coff& coff, ListedFile& file, const LstLine& entry, bool first);
  void writeListLine(const std::string& address, const std::string& value,
                     const std::string& disassembly, const std::string& source,
                     const std::string& file);
  void putListText(const std::string& text);
  void addLineInfo(size_t directory, const LineInfo& record);

  std::string cTimeStamp;
  const Coff* cMarkedCoff = nullptr;
  bool cDeviceKnown = false;
  uint32_t cDeviceProcType = 0;
  uint16_t cDeviceFlags = 0;
  Device cDevice;
  std::vector<uint8_t> cMarks;
  std::map<std::string, std::shared_ptr<const std::string>> cSourceTexts;
};
