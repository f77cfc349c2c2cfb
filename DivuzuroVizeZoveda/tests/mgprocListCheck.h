// Reads the master device list as text and proves every count and invariant that the
// device database and the assembler's processor table rely on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One row, every column widened so that a broken value is seen, not wrapped.
struct MasterRow {
  std::string name;
  int64_t procId, code, core, programLocations, pages, dataLocations, banks, sfrLimit,
      listed, highestProgramAddress, bankRegisterLimit, bankCount, dataEepromLimit,
      accessBankLimit, extendedCapable, configAddressOperand, configOnly;
  bool operator==(const MasterRow&) const = default;
};

// The rows that the library was compiled from.
std::vector<MasterRow> compiledMasterList();

// Rows of a devices.def text; false with a message naming the line on a malformed row.
bool parseMasterList(const std::string& text, std::vector<MasterRow>& rows, std::string& error);

// Every broken count or invariant as one line of text; empty when the list is sound.
std::vector<std::string> checkMasterList(const std::vector<MasterRow>& rows);
