// brevikwin: assembles one source file per run. With arguments it assembles its
// command line on the console; without arguments it hands over to its window
// program when there is a display, and otherwise shows its option list.
#include <string>

#include "assembler/Brevik.h"
#include "assembler/NewTypes.h"
#include "assembler/Usage.h"
#include "platform/Environment.h"

namespace {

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

// The window program, beside the programs' folder as the suite installs it.
const char* const kWindowProgram = "../lib/korvid/brevikwin-window";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    if (platform::displayNamed()) platform::replaceProcess(platform::programDirectory() + kWindowProgram, argv);
    brevik::PrintUsage();
    return 1;
  }
  brevik::Run.CommandLineMode = true;
  try {
    brevik::AssembleGuarded(OptionString(argc, argv), "");
  } catch (const brevik::EndProcessNow& end) {
    return end.Status;
  }
  return brevik::Run.ExitStatus;
}
