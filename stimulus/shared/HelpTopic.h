// The components' help: a topic of the simulator's help, opened by context
// number (1300 to 1306 the workbook, 1307 the controller).
#pragma once

#include "platform/ui/Services.h"

// The help file recorded by the environment (ReadHelpFilePath) when there is
// one, else the suite's help pages installed beside the program
// (<bin>/../share/korvid/help/sim, one page per context). False when the topic
// cannot be shown: silently when there is no help to look in, else after an
// error box captioned `caption` that says why.
bool ShowHelpTopic(platform::ui::Services& services, int context, const char* caption);
