// Lets the window system catch up with a window test: the toolkit dispatches
// what is queued and the windows paint.
#pragma once

namespace platform::ui::wx {

void settle();

}  // namespace platform::ui::wx
