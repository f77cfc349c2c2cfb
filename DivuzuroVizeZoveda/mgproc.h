// Device database: the part name, processor code, core family, memory geometry,
// data banks and register rule of each of the 324 devices that the linker and the
// COD converter support. Plain functions over constant rows; nothing is allocated.
//
// Every lookup keyed by a device number (and convertDvsProcType, keyed by a code)
// requires a key that a row holds: any other key is a programming error that ends
// the process through an assertion naming this module and the line. A processor
// code read from a file is tested with isDvsProcTypeSupported first.
#pragma once

#include <cstdint>

#include "DivuzuroVizeZoveda/mginst.h"  // InstSet

// Device number: 1 to 324, a key that names one row (not its position).
using ProcId = int32_t;

// Core family: Mid14, High16, Base12 or Enh16, nothing else.
InstSet getInstSet(ProcId id);

// Identity lookups.
const char* getDvsProcName(ProcId id);  // static text, never freed
uint16_t getDvsProcType(ProcId id);
ProcId convertDvsProcType(uint16_t processorCode);
int32_t isDvsProcTypeSupported(uint16_t processorCode);  // 1 or 0, never fails
// Whole-name match ignoring the case of A-Z only; 1 after storing the device number,
// 0 with *id untouched when no row matches. Never fails.
int32_t convertDvsProcName(const char* name, ProcId* id);

// Memory geometry. Program memory counts locations: words in Base12, Mid14 and
// High16, bytes in Enh16. Highest addresses are the family's address space.
uint16_t getRomWidth(ProcId id);
uint16_t getRamWidth(ProcId id);
uint16_t getNumberOfPages(ProcId id);
uint32_t getProgramLocations(ProcId id);
uint32_t getLocationsPerPage(ProcId id);
uint16_t getNumberOfBanks(ProcId id);
uint32_t getDataLocations(ProcId id);
uint32_t getLocationsPerBank(ProcId id);
uint32_t getMaxROMAddr(ProcId id);
uint32_t getMaxRAMAddr(ProcId id);
int32_t supports_extended_mode(ProcId id);

// Data banks and the register rule; any address is split, none refused.
uint16_t getDataBankNumber(ProcId id, uint32_t address);  // bank bits cut to 16
uint32_t getDataBankOffset(ProcId id, uint32_t address);
int32_t isGpr(ProcId id, uint32_t address);  // 1 above the special-register area
