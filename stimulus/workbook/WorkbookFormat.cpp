/*
 * Writes and checks the workbook file's header and maps its format version to the layout of what
 * follows. ReadWorkbookHeader runs first on a reader and hands back the format version.
 * LayoutOfFormat turns that version into a layout. For the oldest layout, SkipConfigSection moves
 * the reader past the configuration block.
 */
#include "stimulus/workbook/WorkbookFormat.h"

#include "stimulus/shared/TextLines.h"

namespace quillet {

void WriteWorkbookHeader(platform::TextWriter& out, const std::string& moduleVersion,
                         const std::string& device) {
  WriteTextLine(out, kWorkbookTag);
  WriteTextLine(out, "");
  WriteTextLine(out, kVersionPrefix + moduleVersion);
  WriteTextLine(out, std::string(kFormatPrefix) + kWrittenFormat);
  WriteTextLine(out, kDevicePrefix + device);
  WriteTextLine(out, "");
}

HeaderResult ReadWorkbookHeader(platform::TextLineReader& in, const std::string& device,
                                std::string& formatVersion) {
  std::string line;
  if (!ReadNonEmptyLine(in, line) || line != kWorkbookTag) return HeaderResult::NotAWorkbook;
  // The version line says which module wrote the file; only the format counts.
  if (!ReadNonEmptyLine(in, line) || !ReadNonEmptyLine(in, line))
    return HeaderResult::Incompatible;
  // The format text starts after the 12-character format prefix, and the prefix itself is not
  // compared: "## FORMAT:  v1.40.00" gives "v1.40.00".
  constexpr size_t kVersionColumn = 12;
  if (line.size() <= kVersionColumn) return HeaderResult::Incompatible;
  formatVersion = line.substr(kVersionColumn);
  // The comparison is by string, so "v1.00.00" is refused and "v1.00.01" passes.
  if (formatVersion < kOldestFormat) return HeaderResult::Incompatible;
  if (!ReadNonEmptyLine(in, line) || line != kDevicePrefix + device)
    return HeaderResult::WrongDevice;
  return HeaderResult::Ok;
}

const char* HeaderMessage(HeaderResult result) {
  switch (result) {
    case HeaderResult::NotAWorkbook:
      return kNotAWorkbook;
    case HeaderResult::Incompatible:
      return kIncompatibleFormat;
    case HeaderResult::WrongDevice:
      return kDeviceMismatch;
    case HeaderResult::Ok:
      break;
  }
  return "";
}

SectionLayout LayoutOfFormat(const std::string& formatVersion) {
  // "v1.10.00" and older give ConfigThenPages1To4, up to "v1.40.00" give Pages0To4, and "v1.41.00"
  // gives Newer.
  if (formatVersion <= kLastConfigFormat) return SectionLayout::ConfigThenPages1To4;
  if (formatVersion <= kWrittenFormat) return SectionLayout::Pages0To4;
  return SectionLayout::Newer;
}

void SkipConfigSection(platform::TextLineReader& in) {
  std::string line;
  // Each loop also stops at the end of the file, so a file without "&" is read to its end.
  while (ReadTextLine(in, line) && line != "## CONFIG") {
  }
  while (ReadTextLine(in, line) && line != "&") {
  }
}

}  // namespace quillet
