// brevikwin-window: brevikwin's window program. brevikwin hands over to it when it
// is started without arguments, so the console assembler loads no window toolkit.
// This is the program's code, in the module that lib/korvid/brevikwin-window
// runs (platform/ProgramModule.h).
#include "assembler/Usage.h"
#include "assembler/window/WindowStart.h"
#include "platform/ProgramModule.h"

int KvProgramMain(int argc, char** argv) {
  int status = 0;
  if (brevik::RunWindowIfDisplay(argc, argv, status)) return status;
  brevik::PrintUsage();
  return 1;
}
