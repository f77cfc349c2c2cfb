/*
 * One handler serves the whole process: when set it takes every box, else caption and text print
 * on two lines and stdout is flushed.
 */
#include "platform/MessageBox.h"

#include <cstdio>

namespace platform {

namespace {
MessageBoxHandler gHandler;
}

void setMessageBoxHandler(MessageBoxHandler handler) { gHandler = std::move(handler); }

void showMessageBox(const std::string& caption, const std::string& text, BoxIcon icon) {
  if (gHandler) {
    gHandler(caption, text, icon);
    return;
  }
  std::printf("%s\n%s\n", caption.c_str(), text.c_str());
  std::fflush(stdout);
}

}  // namespace platform
