// Reading logical source lines from the main file, INCLUDE files, macro and WHILE bodies.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brevik {

bool ReadNextLine(std::string& line);
// Reads the next line into `listingText` and gives its statement: a view into
// `listingText` when the line stands as written, else into `scratch`; valid until
// either string changes.
std::string_view GetLineView(std::string& listingText, std::string& scratch);
std::string ExpandTabs(const std::string& line);
size_t CommentStart(const std::string& line);  // 1-based; length + 1 when none
// Lines one pass's expansions may yield (kMaxExpandedLines unless set); the fuzz
// target lowers it so that each of its inputs stays quick.
void SetExpandedLineBudget(int32_t lines);

}  // namespace brevik
