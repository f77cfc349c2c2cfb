// Lets the window system catch up with a window test. settle() returns once the
// windows are at rest, twice in a row: the X server has handed over every event
// (an XSync round trip), neither the toolkit nor wxWidgets has anything queued,
// idle processing asks for no more, and every shown window is mapped and has
// drawn a frame asked for after the look. What animates over many frames (a
// list scrolling smoothly to its chosen entry) is the caller's to wait for. When
// rest takes longer than kSettleSeconds after the call or the last step of
// input, the test fails, naming what was not reached and the step it followed.
//
// Called from a step that runs inside the toolkit's own yield, where nothing can
// be dispatched, it returns at once: the loop that runs delivers the input.
#pragma once

namespace platform::ui::wx {

inline constexpr int kSettleSeconds = 10;

void settle();

}  // namespace platform::ui::wx
