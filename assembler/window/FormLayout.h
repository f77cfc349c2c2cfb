// What brevikwin's forms share: pixel layouts and the program's captions.
#pragma once

#include <cstdint>
#include <string>

#include "assembler/Brevik.h"
#include "platform/ui/Form.h"

namespace brevik {

inline constexpr const char* kMakerName = "Varo Microsystems";

// "Brevik v5.01", and with the maker's name behind a dash.
inline std::string VersionCaption() { return "Brevik v" + GetVersionText(); }
inline std::string ProgramCaption() { return VersionCaption() + " - " + kMakerName; }

// The program's picture (a PNG file), shown in the main window, the help dialog
// and the About box; a missing file shows an empty frame.
struct WindowLook {
  std::string LogoFile;
};

// A form laid out in pixels; the caller adds its controls.
inline platform::ui::FormSpec PixelForm(std::string title, int width, int height, uint32_t style,
                                        int initialFocus) {
  platform::ui::FormSpec form;
  form.title = std::move(title);
  form.width = width;
  form.height = height;
  form.units = platform::ui::Units::Pixels;
  form.style = style;
  form.initialFocus = initialFocus;
  return form;
}

}  // namespace brevik
