// pellam's run once its command line is read, shared by the program and its
// fuzz target.
#pragma once

#include "hexconv/CommandLine.h"

// The executable to Intel HEX in the chosen format; false after a reported error.
bool runPellam(const PellamOptions& options);
