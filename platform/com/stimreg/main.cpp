// stimreg's code, in the module that bin/stimreg runs (platform/ProgramModule.h).
#include <iostream>

#include "platform/ProgramModule.h"
#include "platform/StandardOutput.h"
#include "platform/com/stimreg/StimReg.h"

int KvProgramMain(int argc, char** argv) {
  int status = runStimReg(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
  return platform::checkStandardOutput("stimreg: ") ? status : 1;
}
