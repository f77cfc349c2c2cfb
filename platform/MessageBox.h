// Message boxes of the assembler. Without a window system a box prints its
// caption and text on standard output, so a command-line run (and a test) sees
// it; a window shell installs a handler that shows real boxes.
#pragma once

#include <functional>
#include <string>

namespace platform {

enum class BoxIcon { Error, Warning, Information };

using MessageBoxHandler =
    std::function<void(const std::string& caption, const std::string& text, BoxIcon icon)>;

// An empty handler puts the console form back.
void setMessageBoxHandler(MessageBoxHandler handler);

void showMessageBox(const std::string& caption, const std::string& text, BoxIcon icon);

}  // namespace platform
