// The workbook file's header and the format versions it is read by. A workbook
// (".sbs") is a text file: the header below, then one section per page.
//   ## Quillet Setup File: Do not edit!!
//   (empty)
//   ## VERSION: <file version of the module>
//   ## FORMAT:  v1.40.00
//   ## DEVICE:  <device name as the environment gives it>
//   (empty)
// Format versions are compared as texts, byte by byte.
#pragma once

#include <string>

#include "platform/TextLineReader.h"
#include "platform/TextWriter.h"

namespace quillet {

inline constexpr const char* kWorkbookTag = "## Quillet Setup File: Do not edit!!";
inline constexpr const char* kVersionPrefix = "## VERSION: ";
inline constexpr const char* kFormatPrefix = "## FORMAT:  ";
inline constexpr const char* kDevicePrefix = "## DEVICE:  ";
inline constexpr const char* kOldestFormat = "v1.00.01";
inline constexpr const char* kLastConfigFormat = "v1.10.00";  // the last with a "## CONFIG" section
inline constexpr const char* kWrittenFormat = "v1.40.00";

inline constexpr const char* kNotAWorkbook =
    "This file does not seem to be an SCL Generator Workbook File.";
inline constexpr const char* kIncompatibleFormat =
    "Incompatible SCL Generator Workbook File format.";
inline constexpr const char* kDeviceMismatch =
    "The device in SCL Generator Workbook File does not match the current device selected.";

// Writes the six header lines (CR LF).
void WriteWorkbookHeader(platform::TextWriter& out, const std::string& moduleVersion,
                         const std::string& device);

enum class HeaderResult { Ok, NotAWorkbook, Incompatible, WrongDevice };

// Checks the header against the current device and gives the format version.
// A format line too short to hold a version is incompatible.
HeaderResult ReadWorkbookHeader(platform::TextLineReader& in, const std::string& device,
                                std::string& formatVersion);
// The message of a refusal.
const char* HeaderMessage(HeaderResult result);

// What a format version's file holds after the header.
enum class SectionLayout {
  ConfigThenPages1To4,  // up to v1.10.00: a "## CONFIG" section, then pages 1 to 4
  Pages0To4,            // up to the format written
  Newer,                // newer than this program reads: nothing is read
};
SectionLayout LayoutOfFormat(const std::string& formatVersion);

// Skips lines up to one equal to "## CONFIG", then up to one equal to "&"
// (each search stops at the end of the file).
void SkipConfigSection(platform::TextLineReader& in);

}  // namespace quillet
