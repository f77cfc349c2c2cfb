// The hex converter's command line.
#pragma once

#include <string>

#include "hexconv/Hexfile.h"
#include "hexconv/coff2hex.h"

struct PellamOptions {
  Hex::HexFormat format = Hex::INHX32;
  AddrRangeList ranges;
  std::string path;  // the executable, as the user wrote it
  bool verbose = false;
};

// The usage screen, each line ending in a newline.
const char* pellamUsage();

// Reads the arguments after the program path. False when the run must end with
// status 1 at once; `message` then holds the text to show (the usage screen
// followed by an empty line, or a one-line complaint).
bool parseCommandLine(int argc, const char* const* argv, PellamOptions& options,
                      std::string& message);
