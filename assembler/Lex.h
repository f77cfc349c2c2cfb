// Reading logical source lines from the main file, INCLUDE files, macro and WHILE bodies.
#pragma once

#include <cstdint>
#include <string>

namespace brevik {

bool ReadNextLine(std::string& line);
void GetLine(std::string& listingText, std::string& statement);
std::string ExpandTabs(const std::string& line);
size_t CommentStart(const std::string& line);  // 1-based; length + 1 when none
// Lines one pass's expansions may yield (kMaxExpandedLines unless set); the fuzz
// target lowers it so that each of its inputs stays quick.
void SetExpandedLineBudget(int32_t lines);

}  // namespace brevik
