#include "platform/MessageBox.h"

#include <cstdio>

namespace platform {

void showMessageBox(const std::string& caption, const std::string& text, BoxIcon) {
  std::printf("%s\n%s\n", caption.c_str(), text.c_str());
  std::fflush(stdout);
}

}  // namespace platform
