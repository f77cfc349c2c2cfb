// Where the simulator's help file lies, as the environment records it:
// HKLM\SOFTWARE\Tessaron\Korvid IDE\Help\Debuggers, value "Korvid SIM".
#pragma once

#include <string>

// True with the path; false when the value is missing, not a text, or longer
// than the 259 characters the components' buffers hold. Reads only.
bool ReadHelpFilePath(std::string& path);
