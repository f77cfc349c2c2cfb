#include "stimulus/shared/HelpTopic.h"

#include "platform/Environment.h"
#include "stimulus/shared/HelpFile.h"

bool ShowHelpTopic(platform::ui::Services& services, int context) {
  std::string helpFile;
  if (!ReadHelpFilePath(helpFile)) {
    const std::string bin = platform::programDirectory();
    if (bin.empty()) return false;
    helpFile = bin + "../share/korvid/help/sim";
  }
  return services.showHelpTopic(helpFile, context);
}
