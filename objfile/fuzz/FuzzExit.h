#pragma once

#include <csetjmp>

// While set, exit() lands here instead of ending the process.
void setExitLanding(std::jmp_buf* landing);
