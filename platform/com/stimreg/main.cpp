#include <iostream>

#include "platform/StandardOutput.h"
#include "platform/com/stimreg/StimReg.h"

int main(int argc, char** argv) {
  int status = runStimReg(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
  return platform::checkStandardOutput("stimreg: ") ? status : 1;
}
