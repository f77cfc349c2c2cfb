// The scenario text (StimulusScenario): the header, the attached SCL file and
// seven lines per named grid row, written to ".stc" files and to the project
// storage alike.
#pragma once

#include <string>
#include <vector>

#include "stimulus/controller/RowRules.h"

namespace ravelin {

inline constexpr const char* kScenarioFirstLine = "## Stimulus Control File: Do not edit!!";
inline constexpr const char* kScenarioFormat = "v1.00.00";

std::string BuildScenarioText(const std::string& moduleVersion, const std::string& deviceName,
                              const std::string& sclPath, const std::vector<RowCells>& rows);

// The unit index of line 6 of a row: 0..4 for ic, ns, us, ms, sec on pulse rows, else -1.
int UnitIndex(const RowCells& row);

enum class ScenarioHeader { Ok, NotScenario, WrongDevice };

struct ScenarioContent {
  ScenarioHeader header = ScenarioHeader::NotScenario;
  std::string sclPath;          // empty when none
  std::vector<RowCells> rows;   // as written (placeholders included)
  bool complete = false;        // the end mark "&" was read
};

// Checks the header against the device and reads the rest; rows and path are
// filled only when the header is Ok. Reading stops at "&" or the end of the text;
// a row cut short by the end is left out.
ScenarioContent ParseScenarioText(const std::string& text, const std::string& deviceName);

}  // namespace ravelin
