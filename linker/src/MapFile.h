// The full map file of a successful link, built from the executable alone: the
// sections, the program memory used and the symbols by name and by address.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "objfile/CoffFile.h"

class SectionInfo {
 public:
  enum Location { progMem = 0, dataMem = 1 };

  SectionInfo() = default;
  SectionInfo(const std::string& name, uint32_t address, uint32_t size, Location location,
              Coff::ScnType type, bool abs, bool shared, bool access)
      : cName(name), cAddress(address), cSize(size), cLocation(location), cType(type),
        cAbs(abs), cShared(shared), cAccess(access) {}
  void print(std::ostream& os) const;

  std::string cName;
  uint32_t cAddress = 0;
  uint32_t cSize = 0;
  Location cLocation = progMem;
  Coff::ScnType cType = Coff::unknown;
  bool cAbs = false;
  bool cShared = false;
  bool cAccess = false;
};

class SymbolInfo {
 public:
  enum StorageClass { ext = 0, stat = 1 };
  enum Kind { function = 0, variable = 1 };

  SymbolInfo() = default;
  SymbolInfo(const std::string& name, uint32_t address, SectionInfo::Location location,
             StorageClass storageClass, Kind kind, const std::string& file)
      : cName(name), cAddress(address), cLocation(location), cStorageClass(storageClass),
        cKind(kind), cFile(file) {}
  void print(std::ostream& os) const;

  std::string cName;
  uint32_t cAddress = 0;
  SectionInfo::Location cLocation = SectionInfo::progMem;
  StorageClass cStorageClass = ext;
  Kind cKind = variable;
  std::string cFile;
};

bool sectioninfo_address_less(const SectionInfo& a, const SectionInfo& b);
bool symbolinfo_name_less(const SymbolInfo& a, const SymbolInfo& b);
bool symbolinfo_address_less(const SymbolInfo& a, const SymbolInfo& b);

class MapFile {
 public:
  // Writes the map of `output` to `name`; false (reported) when it could not be
  // written. A failure worded as `told` (the error map's) is not reported again.
  static bool write(const std::string& name, const Coff& output, uint32_t progMemSize,
                    const std::string& told = "");

  static std::string strKind(int kind);
};
