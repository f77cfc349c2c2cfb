// Line reading of the components' text files (workbooks, scenarios): LF or CR LF.
#pragma once

#include <istream>
#include <ostream>
#include <string_view>
#include <string>

// Reads one line without its end; a trailing CR is dropped. False at the end of
// the input (nothing left) or on a read error.
bool ReadTextLine(std::istream& in, std::string& text);

// Repeats ReadTextLine until a line is not empty; false when the input ends first.
bool ReadNonEmptyLine(std::istream& in, std::string& text);

// Writes one line of the suite's text files: the text and CR LF.
void WriteTextLine(std::ostream& out, std::string_view text);
