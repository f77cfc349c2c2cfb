/*
 * Writes and reads the scenario text. BuildScenarioText emits the header, the attached SCL path
 * and a seven-line block per row, then the end mark "&". ParseScenarioText walks the same layout.
 * It checks the first line and the device line, skips ahead to each marker, then reads row blocks
 * until "&".
 */
#include "stimulus/controller/ScenarioText.h"

#include "stimulus/controller/ControllerScl.h"
#include "stimulus/shared/TextLines.h"

namespace ravelin {

int UnitIndex(const RowCells& row) {
  if (!IsPulseAction(row.action)) return -1;
  // The index is the position in this array: "us" gives 2, and any other unit gives -1.
  static const char* const kUnits[] = {"ic", "ns", "us", "ms", "sec"};
  for (int i = 0; i < 5; ++i)
    if (row.units == kUnits[i]) return i;
  return -1;
}

std::string BuildScenarioText(const std::string& moduleVersion, const std::string& deviceName,
                              const std::string& sclPath, const std::vector<RowCells>& rows) {
  std::string t;
  SclLine(t, kScenarioFirstLine);
  SclLine(t, "## VERSION: " + moduleVersion);
  SclLine(t, std::string("## FORMAT:  ") + kScenarioFormat);
  SclLine(t, "## DEVICE:  " + deviceName);
  SclLine(t, "");
  SclLine(t, "## SCLFILE");
  SclLine(t, sclPath);
  SclLine(t, "");
  SclLine(t, "## ASYNCH");
  for (const RowCells& r : rows) {
    SclLine(t, "Pin");
    SclLine(t, r.name);
    SclLine(t, r.action);
    // Width and units share one line, as "10 ns"; an empty width writes an empty line even when
    // units are set.
    SclLine(t, r.width.empty() ? std::string() : r.width + " " + r.units);
    SclLine(t, r.comment);
    SclLine(t, std::to_string(UnitIndex(r)));
    SclLine(t, "--");
  }
  SclLine(t, "&");
  return t;
}

ScenarioContent ParseScenarioText(const std::string& text, const std::string& deviceName) {
  ScenarioContent c;
  TextLineReader in(text);
  std::string line;
  if (!ReadTextLine(in, line) || line != kScenarioFirstLine) return c;
  // These two lines are the version and the format.
  ReadTextLine(in, line);  // version and format are not compared
  ReadTextLine(in, line);
  // Exact match, including the two spaces that BuildScenarioText writes after the colon.
  if (!ReadTextLine(in, line) || line != "## DEVICE:  " + deviceName) {
    c.header = ScenarioHeader::WrongDevice;
    return c;
  }
  c.header = ScenarioHeader::Ok;
  // If a marker is never found the reader runs out, so sclPath stays empty and no rows are read.
  while (ReadTextLine(in, line) && line != "## SCLFILE") {
  }
  if (ReadTextLine(in, line)) c.sclPath = line;
  // Skips the blank line that follows the path.
  ReadTextLine(in, line);
  while (ReadTextLine(in, line) && line != "## ASYNCH") {
  }
  // Seven lines per row: "Pin", name, action, width and units, comment, unit index, "--".
  while (ReadTextLine(in, line)) {
    if (line == "&") {
      c.complete = true;
      break;
    }
    RowCells r;
    std::string widthLine, unitIndex, end;
    // The "Pin" line and the unit-index and "--" lines are read but never checked; units come only
    // from the width line.
    if (!ReadTextLine(in, r.name) || !ReadTextLine(in, r.action) || !ReadTextLine(in, widthLine) ||
        !ReadTextLine(in, r.comment) || !ReadTextLine(in, unitIndex) || !ReadTextLine(in, end))
      break;
    if (!widthLine.empty()) {
      // Split at the first space: "10 ns" gives "10" and "ns"; with no space the whole line is the
      // width.
      const auto blank = widthLine.find(' ');
      r.width = widthLine.substr(0, blank);
      if (blank != std::string::npos) r.units = widthLine.substr(blank + 1);
    }
    c.rows.push_back(std::move(r));
  }
  return c;
}

}  // namespace ravelin
