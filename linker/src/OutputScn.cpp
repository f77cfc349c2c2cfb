// The executable's sections: their numbers, names, headers, and the file and
// optional headers.
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "linker/src/Linker.h"
#include "linker/src/LinkerDetail.h"
#include "objfile/UtDebug.h"
#include "objfile/Version.h"
#include "platform/Assert.h"
#include "platform/TraceOutput.h"

bool Linker::buildOutputScnNum(std::string& /*error*/) {
  // A name is numbered where it first comes; a section's entry keeps its number.
  std::unordered_set<std::string> numberedWithoutEntry;
  auto number = [&](std::string_view name, ScnAttribs* section) {
    if (section != nullptr ? section->outNumber != 0
                           : !numberedWithoutEntry.insert(std::string(name)).second)
      return false;
    int32_t next = static_cast<int32_t>(cOutput.cScnNum.size()) + 1;
    // Numbers grow: the new one goes last.
    cOutput.cScnNum.insert_or_assign(cOutput.cScnNum.end(), next, name);
    if (section != nullptr) section->outNumber = next;
    return true;
  };
  for (const auto& module : cCoff) {
    for (const LoadedPart& part : loadedParts(*module)) {
      ScnAttribs* section = part.section;
      // Each image follows its initialised-data section.
      if (number(part.name, section) && section->type == Coff::idata) {
        const std::string image = getInitImageName(std::string(part.name));
        number(image, sectionEntry(image));
      }
    }
  }
  number(cInitScnName, sectionEntry(cInitScnName));
  if (cHasStackDesc) number(cStackScnName, sectionEntry(cStackScnName));
  if (Debug("Linker::buildOutputScnNum"))
    for (const auto& [n, name] : cOutput.cScnNum)
      platform::traceOutput() << "Linker::buildOutputScnNum() - section " << n << " is '" << name
                              << "'\n";
  return true;
}

namespace {

// Puts the text after the table's last string.
void appendString(Coff::StrTbl& table, const std::string& text) {
  int32_t next = 4;
  if (!table.empty()) {
    const auto& [offset, last] = *table.rbegin();
    next = offset + static_cast<int32_t>(last.size()) + 1;
  }
  table.append(next, text);
}

// Each text of the table with the offset of its first occurrence, made when the
// first long name asks: with one section per module, a walk of the table per
// name made the link quadratic. The table must not change while it is in use.
class FirstOffsets {
 public:
  explicit FirstOffsets(const Coff::StrTbl& table) : fTable(table) {}
  const int32_t* find(std::string_view text) {
    if (!fMade) {
      fIndex.reserve(fTable.size());
      for (const auto& [offset, stored] : fTable) fIndex.emplace(stored, offset);
      fMade = true;
    }
    auto it = fIndex.find(text);
    return it == fIndex.end() ? nullptr : &it->second;
  }

 private:
  const Coff::StrTbl& fTable;
  std::unordered_map<std::string_view, int32_t> fIndex;
  bool fMade = false;
};

}  // namespace

void linker_detail::addString(Coff::StrTbl& table, const std::string& text) {
  for (const auto& [offset, known] : table)
    if (known == text) return;
  appendString(table, text);
}

bool Linker::addInitScnNames(std::string& /*error*/) {
  // The table's texts are gathered when the first long image name needs them: a
  // link of thousands of code sections has none (tolvane's link lines).
  std::unordered_set<std::string> known;
  bool gathered = false;
  for (const auto& [name, section] : cSections) {
    if (!section.typed || section.type != Coff::idata) continue;
    const std::string image = getInitImageName(name);
    if (image.size() <= 8) continue;
    if (!gathered) {
      for (const auto& [offset, text] : cOutput.cStrTbl) known.emplace(text);
      gathered = true;
    }
    if (known.insert(image).second) appendString(cOutput.cStrTbl, image);
  }
  return true;
}

namespace {

scnhdr header(const Coff::StrTbl& strTbl, FirstOffsets& offsets, const std::string& name,
              uint32_t start, Coff::ScnType type, bool absolute, bool shared, bool access) {
  scnhdr h{};
  // A long name is stored as found in a table of the one string at its first
  // offset, which gives the same field as a search of the whole table.
  const int32_t* found = name.size() > 8 && name.find('\0') == std::string::npos
                             ? offsets.find(name)
                             : nullptr;
  if (found != nullptr)
    Coff::setName(h, Coff::StrTbl{{*found, name}}, name);
  else
    Coff::setName(h, strTbl, name);
  h.s_paddr = start;
  h.s_vaddr = 0;
  Coff::setScnFlags(h, type, absolute, shared, access);
  return h;
}

}  // namespace

bool Linker::buildOutputScnHdrs(std::string& /*error*/) {
  auto startOf = [&](const std::string& name) {
    return cSections.at(name).start;
  };
  const Coff::StrTbl& strTbl = cOutput.cStrTbl;
  FirstOffsets offsets(strTbl);
  auto& headers = cOutput.cScnHdr;
  // Every numbered section gets one: room for all at once, not by doubling.
  headers.reserve(cOutput.cScnNum.size());
  // In name order (an image name mostly follows its section's): each new entry
  // mostly goes last, found without a search.
  for (const auto& [name, section] : cSections) {
    if (!section.typed) continue;
    const Coff::ScnType type = section.type;
    headers.insert_or_assign(headers.end(), name,
                             header(strTbl, offsets, name, section.start,
                                    type, section.isAbs(), section.isShared(), section.isAccess()));
    if (type != Coff::idata) continue;
    const std::string image = getInitImageName(name);
    headers.insert_or_assign(
        headers.end(), image,
        header(strTbl, offsets, image, startOf(image), Coff::romdata, false, false, false));
  }
  cOutput.cScnHdr[cInitScnName] = header(strTbl, offsets, cInitScnName, startOf(cInitScnName),
                                         Coff::romdata, false, false, false);
  if (cHasStackDesc)
    cOutput.cScnHdr[cStackScnName] = header(strTbl, offsets, cStackScnName,
                                            startOf(cStackScnName), Coff::udata, false, false, false);
  return true;
}

bool Linker::buildOutputHdrs(std::string& /*error*/) {
  filehdr& f = cOutput.cFileHdr;
  f.f_magic = F_MAGIC;
  f.f_opthdr = OPTHSZ;
  f.f_flags = cStrip ? F_EXEC | F_LNNO | F_LSYMS : F_EXEC;
  if (cExtendedMode) f.f_flags |= F_EXTENDED;
  opthdr& o = cOutput.cOptHdr;
  o.magic = cCoff.empty() ? OPTMAGIC : cCoff.front()->cOptHdr.magic;
  o.vstamp = static_cast<uint32_t>(Version::linker_stamp());
  o.proc_type = getDvsProcType(cProcessor);
  o.rom_width_bits = cRomWidthBits;
  o.ram_width_bits = cRamWidthBits;
  cOutput.cName = cOutputFile;
  return true;
}

uint16_t Linker::bytesPerLocation(MemType type) const {
  KV_ASSERT((type == rom) || (type == ram));
  if (type == rom) {
    KV_ASSERT(cRomWidthBits);
    return static_cast<uint16_t>((cRomWidthBits + 7) / 8);
  }
  KV_ASSERT(cRamWidthBits);
  return static_cast<uint16_t>((cRamWidthBits + 7) / 8);
}

uint32_t Linker::calcProgMemSize() const {
  uint64_t total = 0;
  for (const auto& page : cCodePage) total += page.size();
  return total > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(total);
}
