// A tracking tooltip: a small window of text that the program places itself.
#pragma once

#include <string>

#include "platform/ui/Types.h"

namespace platform::ui {

class Tooltip {
 public:
  virtual ~Tooltip() = default;
  // Shows text with its top-left corner at a screen position (pixels).
  virtual void show(const std::string& text, Point screenPos) = 0;
  virtual void hide() = 0;
  virtual bool isVisible() const = 0;
  virtual std::string text() const = 0;
  virtual Point position() const = 0;
  // Pixel size the text would take, to keep the tip inside its owner.
  virtual Point sizeFor(const std::string& text) const = 0;
};

}  // namespace platform::ui
