// How the controller writes SCL lines: no indentation of its own (a
// converter's templates carry their tabs in the text), each line ended by the
// suite's text line end. One place to switch over to the shared statement
// forms.
#pragma once

#include <string>
#include <string_view>

namespace ravelin {

inline constexpr std::string_view kSclLineEnd = "\r\n";

// Appends the text and a line end.
inline void SclLine(std::string& out, std::string_view text) {
  out.append(text);
  out.append(kSclLineEnd);
}

}  // namespace ravelin
