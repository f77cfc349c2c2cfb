// Reading logical source lines from the main file, INCLUDE files, macro and WHILE bodies.
#pragma once

#include <string>

namespace brevik {

bool ReadNextLine(std::string& line);
void GetLine(std::string& listingText, std::string& statement);
std::string ExpandTabs(const std::string& line);
size_t CommentStart(const std::string& line);  // 1-based; length + 1 when none

}  // namespace brevik
