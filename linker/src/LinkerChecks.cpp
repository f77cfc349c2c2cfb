// Agreement of the modules on the device, on extended mode and on how they set
// the configuration words.
#include "linker/src/Linker.h"
#include "linker/src/LinkerDetail.h"
#include "objfile/UtMisc.h"

namespace {

// Both test flags of the module's file header.
bool isGeneric(const Coff& module) { return (module.cFileHdr.f_flags & F_GENERIC) != 0; }
bool isExtended(const Coff& module) { return (module.cFileHdr.f_flags & F_EXTENDED) != 0; }

// The device of a module; false with the message when the database does not hold its code.
// The database is searched once per code, not once per module.
bool deviceOf(const Coff& module, ProcId& id, std::string& error) {
  // Keyed by the low 16 bits of proc_type. Only supported codes are stored, so an unsupported code
  // is checked again, and reported, each time it is met.
  static thread_local std::map<uint16_t, ProcId> known;
  auto code = static_cast<uint16_t>(module.cOptHdr.proc_type & 0xFFFF);
  if (auto found = known.find(code); found != known.end()) {
    id = found->second;
    return true;
  }
  if (!isDvsProcTypeSupported(code)) {
    error = "Unsupported processor type in file '" + module.cName + "'";
    return false;
  }
  id = convertDvsProcType(code);
  known.emplace(code, id);
  return true;
}

}  // namespace

// The first loop sets the device from the first module, then replaces it with the first
// non-generic module's device and stops there. With generic A, generic B and specific C, A sets
// it, B changes nothing, and C sets it and ends the loop. The second loop then requires each
// generic module to share C's instruction set, each specific module to be exactly C, and every
// module to carry the first module's extended flag.
bool Linker::verifyProcessor(std::string& error) {
  // The first specific module decides the device; without one, the first module.
  bool first = true;
  for (const auto& module : cCoff) {
    ProcId id;
    if (!deviceOf(*module, id, error)) return false;
    if (first || !isGeneric(*module)) {
      cProcessor = id;
      cInstSet = getInstSet(id);
      cRomWidthBits = getRomWidth(id);
      cRamWidthBits = getRamWidth(id);
    }
    first = false;
    if (!isGeneric(*module)) break;
  }
  first = true;
  for (const auto& module : cCoff) {
    ProcId id;
    if (!deviceOf(*module, id, error)) return false;
    bool agrees = isGeneric(*module) ? getInstSet(id) == cInstSet : id == cProcessor;
    if (!agrees) {
      error = "processor types do not agree across all input files.";
      return false;
    }
    if (first) {
      cExtendedMode = isExtended(*module);
      first = false;
    } else if (isExtended(*module) != cExtendedMode) {
      error = "mixing extended and non-extended mode modules not allowed.";
      return false;
    }
  }
  // Region widths can only be set once the device's ROM and RAM widths are known: code pages take
  // the ROM width and all three data lists take the RAM width.
  for (auto& region : cCodePage) region.setRangeWidths(cRomWidthBits);
  for (auto* list : {&cDataBanks, &cShareBanks, &cAccessBanks})
    for (auto& region : *list) region.setRangeWidths(cRamWidthBits);
  return true;
}

// Configuration comes in three forms: a "_configuration" symbol, a ".config" section, or
// ".config_" sections each holding one address. Only one module may declare the symbol, each
// address may be set in only one module, and no two forms may be mixed. The mix checks run after
// each module, so the messages name the latest module of each form seen so far.
bool Linker::verifyConfigurationSettings(std::string& error) {
  const std::string twoWays =
      "') cannot be used with either Korvid Veltic's #pragma config directive or Brevik's "
      "CONFIG directive (found in '";
  std::string declModule, wordModule, addrModule;
  bool declSeen = false, wordSeen = false, addrSeen = false;
  std::map<uint32_t, std::string> addresses;
  for (const auto& module : cCoff) {
    const std::string& name = module->cName;
    // forEachPrimary cannot be broken out of, so `twice` makes the remaining calls return at once
    // after the first duplicate.
    bool twice = false;
    linker_detail::forEachPrimary(*module, [&](const syment& s, size_t) {
      if (twice || linker_detail::nameOf(s, module->cStrTbl) != "_configuration") return;
      if (declSeen) {
        error = "The _CONFIG_DECL macro can only be specified in one module.  Found in '" + name +
                "', previously found in '" + declModule + "'";
        twice = true;
        return;
      }
      declSeen = true;
      declModule = name;
    });
    if (twice) return false;
    for (const auto& [number, scnName] : module->cScnNum) {
      if (scnName == ".config") {
        wordSeen = true;
        wordModule = name;
      } else if (scnName.compare(0, 8, ".config_") == 0) {
        addrSeen = true;
        addrModule = name;
        auto header = module->cScnHdr.find(scnName);
        // A ".config_" section with no header counts as address 0.
        uint32_t address = header == module->cScnHdr.end() ? 0 : header->second.s_paddr;
        // The map spans all modules, so a repeated address fails the link even when both sections
        // belong to the same module.
        auto [it, fresh] = addresses.emplace(address, name);
        if (!fresh) {
          error = "Configuration settings have been specified for address " + hexPrint(address, 4) +
                  " in more than one object module.  Found in '" + name +
                  "', previously found in '" + it->second + "'";
          return false;
        }
      }
    }
    if (wordSeen && addrSeen) {
      error = "Brevik's __CONFIG directive (found in '" + wordModule + twoWays + addrModule + "')";
      return false;
    }
    if (declSeen && wordSeen) {
      error = "The _CONFIG_DECL macro (found in '" + declModule +
              "') cannot be used with Brevik's __CONFIG directive (found in '" + wordModule + "')";
      return false;
    }
    if (declSeen && addrSeen) {
      error = "The _CONFIG_DECL macro (found in '" + declModule + twoWays + addrModule + "')";
      return false;
    }
  }
  return true;
}
