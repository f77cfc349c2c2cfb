/*
 * Keeps the option list as a fixed table of lines and prints it on standard output, one table
 * entry per line.
 */
#include "assembler/Usage.h"

#include <cstdio>

namespace brevik {

namespace {

// Each entry is one finished line without its line break. The print loop adds the break, so adding
// an option means adding one more entry.
const char* const kUsage[] = {
    "Usage: brevikwin [options] <source file>",
    "  /a<format>   hex format: INHX8M, INHX8S, INHX16, INHX32, S1, ASCII",
    "  /c[+|-]      case-sensitive symbols (default on)",
    "  /d<name>[=<value>]  define a text (at most five)",
    "  /e[+|-|<file>]  error file (default on)",
    "  /l[+|-|<file>]  list file (default on)",
    "  /m[+|-]      list macro expansions (default on)",
    "  /o[+|-|<file>]  write an object file instead of the hex file",
    "  /p<processor>   select the processor",
    "  /q[+|-]      quiet mode",
    "  /r<radix>    DEC, HEX or OCT (default HEX)",
    "  /t<size>     tab size (default 8)",
    "  /w<level>    0 all, 1 warnings and errors, 2 errors only",
    "  /x[+|-|<file>]  cross-reference file (default off)",
    "  /y[+|-]      extended instruction set",
};

}  // namespace

void PrintUsage() {
  for (const char* line : kUsage) std::printf("%s\n", line);
}

}  // namespace brevik
