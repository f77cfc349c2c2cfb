// brevikwin: assembles one source file per run. Without arguments it shows its
// option list (the window shell takes that place later).
#include <cstdio>
#include <string>

#include "assembler/Brevik.h"
#include "assembler/NewTypes.h"

namespace {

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

// The option string as the original command line: blanks inside an argument
// are kept by quoting its value.
std::string OptionString(int argc, char** argv) {
  std::string text;
  for (int i = 0; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.find_first_of(" \t") != std::string::npos && arg.find('"') == std::string::npos) {
      size_t valueStart = 0;
      if (arg.size() > 2 && arg[0] == '/') valueStart = arg[2] == '=' ? 3 : 2;
      arg = arg.substr(0, valueStart) + "\"" + arg.substr(valueStart) + "\"";
    }
    if (i > 0) text += ' ';
    text += arg;
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    for (const char* line : kUsage) std::printf("%s\n", line);
    return 1;
  }
  brevik::Run.CommandLineMode = true;
  brevik::AssembleGuarded(OptionString(argc, argv), "");
  return brevik::Run.ExitStatus;
}
