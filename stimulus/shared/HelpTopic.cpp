#include "stimulus/shared/HelpTopic.h"

#include "platform/Environment.h"
#include "stimulus/shared/HelpFile.h"

bool ShowHelpTopic(platform::ui::Services& services, int context, const char* caption) {
  std::string helpFile;
  if (!ReadHelpFilePath(helpFile)) {
    const std::string bin = platform::programDirectory();
    if (bin.empty()) return false;
    helpFile = bin + "../share/korvid/help/sim";
  }
  std::string why;
  if (services.showHelpTopic(helpFile, context, why)) return true;
  services.messageBox(nullptr, {.text = "The help could not be shown: " + why + ".",
                                .caption = caption,
                                .icon = platform::ui::BoxIcon::Error});
  return false;
}
