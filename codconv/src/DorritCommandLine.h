// The command line of dorrit: options in either case after "-" or "/", the
// page length after "-n", and exactly one executable.
#pragma once

#include <string>

struct DorritCommand {
  bool quiet = false;
  bool verbose = false;
  int pageLength = 0;
  bool pageLengthGiven = false;
  bool noListing = false;
  bool haveExecutable = false;
  std::string executable;
};

extern const char* const DORRIT_USAGE;

// False for a usage error: no executable, a second one, or "-n" without a value.
bool parseDorritCommandLine(int argc, const char* const* argv, DorritCommand& command);
