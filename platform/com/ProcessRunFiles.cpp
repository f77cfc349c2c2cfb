#include "platform/RunFiles.h"
#include "platform/com/Module.h"

// The one list of the run's files for the host and every module it loads
// (platform::runFiles() finds it here).
extern "C" KV_COM_EXPORT platform::RunFiles* kvProcessRunFiles() {
  static platform::RunFiles files;
  return &files;
}
