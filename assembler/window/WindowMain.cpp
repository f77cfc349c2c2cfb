// brevikwin-window: brevikwin's window program. brevikwin hands over to it when it
// is started without arguments, so the console assembler loads no window toolkit.
#include "assembler/Usage.h"
#include "assembler/window/WindowStart.h"

int main(int argc, char** argv) {
  int status = 0;
  if (brevik::RunWindowIfDisplay(argc, argv, status)) return status;
  brevik::PrintUsage();
  return 1;
}
