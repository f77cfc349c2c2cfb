// Starting brevikwin's window: only when the window toolkit starts on a display.
#pragma once

namespace brevik {

// Runs the window program when the toolkit starts; `status` is then the
// program's exit status. False when no window can be opened.
bool RunWindowIfDisplay(int& argc, char** argv, int& status);

}  // namespace brevik
