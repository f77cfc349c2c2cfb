// A help page turned into plain text for the viewer's pane: tags and entities go,
// block elements break the line, long lines wrap at the first blank past column 75.
#pragma once

#include <string>
#include <string_view>

namespace docviewer {

inline constexpr int kWrapColumn = 75;

// The text of `html` with CR LF line breaks. The result is never longer than three
// bytes per input byte (a wrap adds two bytes after a blank, "<P>" gives four for three).
std::string HtmlToText(std::string_view html);

}  // namespace docviewer
