// dorrit's run once its command line is read, shared by the program and its
// fuzz target.
#pragma once

#include "codconv/src/DorritCommandLine.h"

// The executable to a COD file and, unless left out, its listing; false after
// a reported error. `end`, when given, gets the result while the tables still
// stand: the program ends the process there, since freeing them one by one
// would add a few percent to its time and change nothing.
bool runDorrit(const DorritCommand& command, void (*end)(bool ok) = nullptr);
