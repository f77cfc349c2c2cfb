// The SCL text of one fired row: a pin action, a direct message or the next
// packet of a packet file, as one process; and the testbench that carries it
// to the simulator.
#pragma once

#include <string>

#include "stimulus/controller/RowRules.h"
#include "stimulus/shared/Scl.h"

namespace ravelin {

class PacketFile;

using scl::DoubleQuotes;

// The process of a pin action row (no trailing empty line).
void WritePinActionProcess(std::string& text, const RowCells& row);

// Direct and file message processes; each takes the next value of its own
// counter (first value 1, never reset while the module is loaded). Nothing is
// written without a message or without a file.
void WriteDirectMessageProcess(std::string& text, const std::string& reg, const std::string& rawMessage);
void WriteFileMessageProcess(std::string& text, const std::string& reg, PacketFile* file,
                             const std::string& comment);

// testbench for "<device in lower case>" is / begin / process / end testbench;
std::string AsyncTestbench(const std::string& deviceName, const std::string& process);

// The process of a row by its code (102 direct, 101 file, else a pin action).
std::string RowProcess(const RowCells& row, int code, PacketFile* file);

}  // namespace ravelin
