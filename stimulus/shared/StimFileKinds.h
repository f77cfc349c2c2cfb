// The kinds of the files a stimulus run reads and writes, as the run's list of
// files takes them (platform/RunFiles.h): an output may land where a file of
// its own kind was read or written before, and nowhere else the run met.
#pragma once

namespace stimkinds {

// The open workbook or scenario: saving it under its own name is the ordinary Save.
inline constexpr const char* kDocument = "document";
// An SCL file: the workbook's, generated again; the controller's attached
// file, into which an import merges.
inline constexpr const char* kScl = "scl";
// The simulator's log of the SCL handed to it.
inline constexpr const char* kSclLog = "scl log";

}  // namespace stimkinds
