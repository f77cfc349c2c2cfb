// pellam's run once its command line is read, shared by the program and its
// fuzz target.
#pragma once

#include "hexconv/CommandLine.h"

// The executable to Intel HEX in the chosen format; false after a reported
// error. `end`, when given, gets the result while the tables still stand: the
// program ends the process there rather than free them one by one, which would
// take time and change nothing.
bool runPellam(const PellamOptions& options, void (*end)(bool ok) = nullptr);
