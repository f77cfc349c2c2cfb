// Configuration and ID locations: __CONFIG (__FUSES) and __IDLOCS place words at
// the addresses each core reserves; CONFIG composes the configuration bytes from
// the settings database of the selected device.
#pragma once

#include <string>

namespace brevik {

// The directives.
void DirConfigWord(const std::string& label, const std::string& operands); // __CONFIG __FUSES
void DirIdlocs(const std::string& label, const std::string& operands);     // __IDLOCS
void DirConfig(const std::string& label, const std::string& operands);     // CONFIG

// Set by pass 2 of __CONFIG and of CONFIG: the two exclude each other.
extern bool OldConfigUsed;
extern bool NewConfigUsed;

// Start of a run: empty byte buffers, no settings, nothing used.
void ResetConfigState();
// The CONFIG directive's table, settings and flags only.
void ResetConfigSettings();

}  // namespace brevik
