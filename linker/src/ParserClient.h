// What the command-language parser hands to the link: one operation per kind of
// item, and the records of the SECTION and STACK directives.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "linker/src/MemTarg.h"

class SectionDesc {
 public:
  SectionDesc(const std::string& name, const std::string& loadMemory,
              const std::string& runMemory)
      : cName(name), cLoadMemory(loadMemory), cRunMemory(runMemory) {}

  std::string getName() const { return cName; }
  std::string getLoadMemory() const { return cLoadMemory; }
  std::string getRunMemory() const { return cRunMemory; }
  // Only the names count: the link keeps one SECTION per section name.
  bool operator==(const SectionDesc& other) const { return cName == other.cName; }
  bool operator<(const SectionDesc& other) const { return cName < other.cName; }
  void print(std::ostream& os) const;

 private:
  std::string cName;
  std::string cLoadMemory;  // ROM=
  std::string cRunMemory;   // RAM=
};

class StackDesc {
 public:
  StackDesc(uint32_t size = 0, const std::string& runMemory = "")
      : cSize(size), cRunMemory(runMemory) {}

  uint32_t getSize() const { return cSize; }
  std::string getRunMemory() const { return cRunMemory; }
  bool operator==(const StackDesc& other) const { return cSize == other.cSize; }
  bool operator<(const StackDesc& other) const { return cSize < other.cSize; }
  void print(std::ostream& os) const;

 private:
  uint32_t cSize;
  std::string cRunMemory;
};

// Each operation answers true when it accepts the item, or false with the reason
// in message. Items are temporaries: a client copies what it keeps.
class ParserClient {
 public:
  virtual bool AddMinHeapSize(uint32_t size, std::string& message) = 0;
  virtual bool AddMapFile(const std::string& name, std::string& message) = 0;
  virtual bool AddOutputFile(const std::string& name, std::string& message) = 0;
  virtual bool AddObjectFile(const std::string& name, std::string& message) = 0;
  virtual bool AddLibraryFile(const std::string& name, std::string& message) = 0;
  virtual bool AddCodePage(const Memory& region, std::string& message) = 0;
  virtual bool AddDataBank(const Memory& region, std::string& message) = 0;
  virtual bool AddShareBank(const Memory& region, std::string& message) = 0;
  virtual bool AddAccessBank(const Memory& region, std::string& message) = 0;
  virtual bool AddSectionDesc(const SectionDesc& section, std::string& message) = 0;
  virtual bool AddStackDesc(const StackDesc& stack, std::string& message) = 0;
  virtual bool AddLibPath(const std::string& directory, std::string& message) = 0;
  virtual bool AddStrip(bool strip, std::string& message) = 0;

 protected:
  // The parser only borrows its client and never deletes it.
  ~ParserClient() = default;
};
