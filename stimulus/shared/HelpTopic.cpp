/*
 * Opens a help topic from the registered help file or, when none is recorded, from the help pages
 * found relative to the program directory. A failure in the viewer shows an error box built from
 * the report.
 */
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
  const platform::ui::ViewerReport report{.caption = caption, .before = "The help could not be shown: ", .after = "."};
  std::string why;
  if (services.showHelpTopic(helpFile, context, why, report)) return true;
  services.messageBox(nullptr, report.box(why));
  return false;
}
