// Message boxes of the assembler. Without a window system a box prints its
// caption and text on standard output, so a command-line run (and a test) sees it.
#pragma once

#include <string>

namespace platform {

enum class BoxIcon { Error, Warning, Information };

void showMessageBox(const std::string& caption, const std::string& text, BoxIcon icon);

}  // namespace platform
