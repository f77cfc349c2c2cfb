// stimreg: registers a component module (runs its DllRegisterServer), or
// unregisters it (/u, its DllUnregisterServer), quietly with /s; --dump [KEY]
// prints the registry below a key. Returns the exit status (0 or 1).
#pragma once

#include <ostream>
#include <string>
#include <vector>

int runStimReg(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
