// The lookups that end in an assertion for a key no row holds, by name; shared by the
// death tests and the probe program that reports each one's line.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "DivuzuroVizeZoveda/mgproc.h"

// Every lookup that requires a key a row holds.
inline const std::map<std::string, std::function<void(ProcId)>>& keyedLookups() {
  static const std::map<std::string, std::function<void(ProcId)>> lookups = {
      {"getInstSet", [](ProcId id) { getInstSet(id); }},
      {"getDvsProcName", [](ProcId id) { getDvsProcName(id); }},
      {"getDvsProcType", [](ProcId id) { getDvsProcType(id); }},
      // 0, 325 and -1 cut to 16 bits are codes no row holds either.
      {"convertDvsProcType", [](ProcId code) { convertDvsProcType(static_cast<uint16_t>(code)); }},
      {"getRomWidth", [](ProcId id) { getRomWidth(id); }},
      {"getRamWidth", [](ProcId id) { getRamWidth(id); }},
      {"getNumberOfPages", [](ProcId id) { getNumberOfPages(id); }},
      {"getProgramLocations", [](ProcId id) { getProgramLocations(id); }},
      {"getLocationsPerPage", [](ProcId id) { getLocationsPerPage(id); }},
      {"getNumberOfBanks", [](ProcId id) { getNumberOfBanks(id); }},
      {"getDataLocations", [](ProcId id) { getDataLocations(id); }},
      {"getLocationsPerBank", [](ProcId id) { getLocationsPerBank(id); }},
      {"getMaxROMAddr", [](ProcId id) { getMaxROMAddr(id); }},
      {"getMaxRAMAddr", [](ProcId id) { getMaxRAMAddr(id); }},
      {"supports_extended_mode", [](ProcId id) { supports_extended_mode(id); }},
      {"getDataBankNumber", [](ProcId id) { getDataBankNumber(id, 0x100); }},
      {"getDataBankOffset", [](ProcId id) { getDataBankOffset(id, 0x100); }},
      {"isGpr", [](ProcId id) { isGpr(id, 0x100); }},
  };
  return lookups;
}

