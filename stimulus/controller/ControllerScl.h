// Lines of SCL text built in memory: the converters' templates carry their
// own tabs, so a line is its text and the shared line end.
#pragma once

#include <string>
#include <string_view>

#include "stimulus/shared/Scl.h"

namespace ravelin {

// Appends the text and the SCL line end.
inline void SclLine(std::string& out, std::string_view text) {
  out.append(text);
  out.append(scl::kLineEnd);
}

}  // namespace ravelin
