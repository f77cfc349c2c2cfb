// Small value types shared by every window interface.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform::ui {

// A misuse of a window interface that the caller must see: an unknown control
// id, a call that the control's kind does not support, a grid row or column
// out of range. Never undefined behaviour.
class UiError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Position and size. In a FormSpec these are in the form's units (dialog
// units or pixels, FormSpec::units); everywhere else in pixels.
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
  bool operator==(const Rect&) const = default;
};

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

struct Colour {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Colour&) const = default;
};

namespace colours {
inline constexpr Colour black{0, 0, 0};
inline constexpr Colour white{255, 255, 255};
inline constexpr Colour grey{128, 128, 128};
inline constexpr Colour red{255, 0, 0};
inline constexpr Colour lime{0, 255, 0};
}  // namespace colours

// Key codes carry the values of the original platform's virtual keys, so
// letters and digits are their upper-case ASCII codes ('A', '7').
enum Key : int {
  KeyBack = 0x08,
  KeyTab = 0x09,
  KeyReturn = 0x0D,
  KeyEscape = 0x1B,
  KeySpace = 0x20,
  KeyPageUp = 0x21,
  KeyPageDown = 0x22,
  KeyEnd = 0x23,
  KeyHome = 0x24,
  KeyLeft = 0x25,
  KeyUp = 0x26,
  KeyRight = 0x27,
  KeyDown = 0x28,
  KeyInsert = 0x2D,
  KeyDelete = 0x2E,
  KeyF1 = 0x70,
};

// Modifier bits of key and mouse events (the grid's "shift" argument).
enum Modifier : int { ModShift = 1, ModCtrl = 2, ModAlt = 4 };

// Mouse buttons of the grid's mouse events.
enum MouseButton : int { ButtonNone = 0, ButtonLeft = 1, ButtonRight = 2, ButtonMiddle = 4 };

}  // namespace platform::ui
