// Reading logical source lines from the main file, INCLUDE files, macro and WHILE bodies.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brevik {

struct SourceLine {
  std::string_view Listing;    // the line as the listing shows it
  std::string_view Statement;  // its code part, substituted, for the splitter
};
// Reads the next line. Both views point into a file's text or a macro's body
// (most lines), into `listingBuffer` or into `scratch`; they stay valid until the
// next read, either string changes, or ReleaseRetiredSourceTexts.
SourceLine ReadStatement(std::string& listingBuffer, std::string& scratch);
// The same with the listing's text always copied into `listingText`.
std::string_view GetLineView(std::string& listingText, std::string& scratch);
std::string ExpandTabs(const std::string& line);
size_t CommentStart(std::string_view line);  // 1-based; length + 1 when none
// Lines one pass's expansions may yield: `floor` and `perSourceLine` for each source
// line read so far (kExpandedLinesFloor and kExpandedLinesPerSourceLine unless set);
// the fuzz target lowers them so that each of its inputs stays quick.
void SetExpandedLineBudget(int32_t floor, int32_t perSourceLine);

}  // namespace brevik
