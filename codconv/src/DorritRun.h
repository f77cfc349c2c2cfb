// dorrit's run once its command line is read, shared by the program and its
// fuzz target.
#pragma once

#include "codconv/src/DorritCommandLine.h"

// The executable to a COD file and, unless left out, its listing; false after
// a reported error.
bool runDorrit(const DorritCommand& command);
