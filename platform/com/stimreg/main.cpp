#include <iostream>

#include "platform/com/stimreg/StimReg.h"

int main(int argc, char** argv) {
  return runStimReg(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
