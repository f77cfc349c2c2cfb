// The executable's section contents: each module's part at its place in the
// section, the ROM images of initialised data, the table and the stack.
#include <algorithm>
#include <cstring>

#include "linker/src/Linker.h"
#include "objfile/UtDebug.h"
#include "platform/ByteOrder.h"
#include "platform/TraceOutput.h"

namespace {

// One RETLW word per byte where program words are not whole bytes, else a copy.
Data romImage(const Data& bytes, uint32_t imageSize, InstSet family) {
  if (imageSize == bytes.size()) return bytes;
  Data image(imageSize);
  for (uint32_t i = 0; i < bytes.size() && 2 * i + 1 < imageSize; ++i) {
    uint16_t word = 0;
    setInstType(&word, INST_RETLW, family);
    setOperandOne(&word, bytes.bytes()[i], family);
    platform::putLE16(image.bytes() + 2 * i, word);
  }
  return image;
}

}  // namespace

bool Linker::buildOutputRawData(std::string& /*error*/) {
  const bool trace = static_cast<bool>(Debug("Linker::buildOutputRawData"));
  // In name order: each new entry goes last, found without a search. The
  // table moves its entries as it grows: they are pointed at once all are made.
  // Room for them all at once (each numbered section has contents, at most):
  // thousands added by doubling were copied over and over.
  cOutput.cRawData.reserve(cOutput.cScnNum.size());
  for (auto& [name, section] : cSections)
    if (section.sized) cOutput.cRawData.insert_or_assign(cOutput.cRawData.end(), name, Data(section.size));
  // Both tables are in name order: one walk finds every entry.
  auto out = cOutput.cRawData.begin();
  for (auto& [name, section] : cSections) {
    if (!section.sized) continue;
    while (NameLess()(out->first, name)) ++out;
    section.outData = &out->second;
  }
  for (const auto& module : cCoff) {
    for (const LoadedPart& loaded : loadedParts(*module)) {
      const std::string_view name = loaded.name;
      const ScnAttribs& section = *loaded.section;
      if (section.type == Coff::udata) continue;
      auto own = module->cRawData.find(name);
      if (own == module->cRawData.end()) continue;
      const Memory& region = *section.mem;
      uint64_t offset = uint64_t{loaded.start - section.start} *
                        bytesPerLocation(region.type());
      Data& out = *section.outData;
      // A later module overwrites an earlier one where parts overlap; each copies
      // its own bytes, which in an absolute overlay may be fewer than the section's.
      if (offset >= out.size()) continue;
      uint32_t n = std::min<uint64_t>(own->second.size(), out.size() - offset);
      if (n != 0) std::memcpy(out.bytes() + offset, own->second.bytes(), n);
      if (trace)
        platform::traceOutput() << "Linker::buildOutputRawData() - copied " << n << " bytes of '"
                                << module->cName << ":" << name << "' to offset " << offset << "\n";
    }
    releaseContents(*module);
  }
  // The images fall between the sections: entered all at once.
  SectionMap<Data>::Entries images;
  for (const auto& [name, section] : cSections) {
    if (!section.typed || section.type != Coff::idata) continue;
    const Data& data = cOutput.cRawData.at(name);
    images.emplace_back(getInitImageName(name), romImage(data, getInitImageSize(data.size()), cInstSet));
  }
  images.emplace_back(cInitScnName, romImage(cInitTable, getInitImageSize(cInitTable.size()), cInstSet));
  if (cHasStackDesc) images.emplace_back(cStackScnName, Data(cStackDesc.getSize()));
  cOutput.cRawData.assignAll(std::move(images));
  return true;
}
