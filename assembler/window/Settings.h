// The main window's settings: section "BREVIKWIN" of KORVID.INI in the user's
// settings folder, read when the window opens and written on leaving it.
#pragma once

#include <string>

#include "assembler/window/WindowChoices.h"

namespace brevik {

struct WindowSettings {
  WindowChoices Choices;
  int Top = -1;   // -1: the window is centred on the screen
  int Left = -1;
};

// The settings file: <settings folder>/KORVID.INI ("" when there is no settings folder).
std::string SettingsFilePath();

// A missing or unreadable file gives the defaults; so does an integer key whose
// text is not a decimal number, or a group item the group does not have.
WindowSettings ReadSettings(const std::string& path);
// Writes every key in its fixed order; false with `error` set when the file
// cannot be written (the old file then stays as it was).
bool WriteSettings(const std::string& path, const WindowSettings& settings, std::string& error);

}  // namespace brevik
