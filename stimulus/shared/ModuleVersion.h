// The file-version text of a component module, for the "## VERSION:" lines of
// the files the components write.
#pragma once

#include <string>

#include "platform/com/OleString.h"

// The loaded module named `moduleName` ("Quillet.dll" finds the loaded
// Quillet.so: case and extension are ignored): its FileVersion with every blank
// dropped and every "," turned into "." ("3, 22, 0, 0" gives "3.22.0.0"), or
// "not available" when there is no such module or no version block. `*version`
// is task-allocated (the caller frees it); E_OUTOFMEMORY when that fails.
HRESULT GetModuleFileVersion(const char* moduleName, LPOLESTR* version);

// The same text as a string; "not available" also when the text cannot be had.
std::string ModuleVersionText(const char* moduleName);
