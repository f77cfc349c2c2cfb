// Initialised data: each idata section gets a ROM image of its initial values,
// and the table ".cinit" tells the start-up code where each image, its data and
// its size are. The program finds the table through "_cinit".
#include "linker/src/Linker.h"
#include "linker/src/LinkerDetail.h"
#include "platform/ByteOrder.h"

namespace {

uint32_t saturatedDouble(uint32_t n) { return n > 0x7FFFFFFFu ? 0xFFFFFFFFu : 2 * n; }

}  // namespace

std::string Linker::getInitImageName(const std::string& name) { return name + "_i"; }

std::string Linker::getInitRamName(const std::string& name) {
  size_t n = name.size();
  return n > 2 && name.compare(n - 2, 2, "_i") == 0 ? name.substr(0, n - 2) : name;
}

uint32_t Linker::getInitImageSize(uint32_t bytes) const {
  // Program words of 12 or 14 bits hold one data byte each, stored in two bytes.
  return cRomWidthBits % 8 != 0 ? saturatedDouble(bytes) : bytes;
}

bool Linker::isInitTableAssigned() const { return findSectionDesc(cInitScnName) != nullptr; }

namespace {

// Fields are 32 bits wide where either address space reaches past 16 bits.
bool wideFields(ProcId processor) {
  return getMaxROMAddr(processor) > 0xFFFF || getMaxRAMAddr(processor) > 0xFFFF;
}

}  // namespace

uint32_t Linker::getInitTableSize() const {
  uint32_t entries = 0;
  for (const auto& [name, section] : cSections)
    if (section.typed && section.type == Coff::idata && section.size != 0) ++entries;
  uint64_t length = uint64_t{wideFields(cProcessor) ? 12u : 6u} * entries + 2;
  return getInitImageSize(static_cast<uint32_t>(length));
}

bool Linker::allocateInitTable(std::string& error) {
  uint32_t size = getInitTableSize();
  bool placed;
  if (const SectionDesc* desc = findSectionDesc(cInitScnName)) {
    if (!desc->getRunMemory().empty()) {
      error = "section '" + cInitScnName +
              "' contains initialized rom data and can not have a 'RAM' memory attribute "
              "specified in the linker command file.";
      return false;
    }
    placed = allocateRelAssigned(cCodePage, desc->getLoadMemory(), cInitScnName, size, false, error);
  } else {
    placed = allocateRelUnassigned(cCodePage, cInitScnName, size, false, error);
  }
  if (!placed) return false;
  cCinitSym.n_value = cSections.at(cInitScnName).start;
  return true;
}

bool Linker::buildInitTable(std::string& /*error*/) {
  const bool wide = wideFields(cProcessor);
  const size_t field = wide ? 4 : 2;
  std::vector<uint8_t> table(2);
  auto put = [&](uint32_t value) {
    size_t at = table.size();
    table.resize(at + field);
    if (wide)
      platform::putLE32(&table[at], value);
    else
      platform::putLE16(&table[at], static_cast<uint16_t>(value));
  };
  uint16_t entries = 0;
  for (const auto& [name, section] : cSections) {
    if (!section.typed || section.type != Coff::idata || section.size == 0) continue;
    const std::string image = getInitImageName(name);
    put(cSections.at(image).start);
    put(section.start);
    put(section.mem->getAllocatedSize(name));
    ++entries;
  }
  platform::putLE16(table.data(), entries);
  cInitTable = Data(static_cast<uint32_t>(table.size()), reinterpret_cast<const char*>(table.data()));
  return true;
}
