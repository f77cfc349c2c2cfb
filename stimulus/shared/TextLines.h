// Line reading and writing of the components' text files (workbooks,
// scenarios): read LF or CR LF, written CR LF.
#pragma once

#include <string>
#include <string_view>

#include "platform/TextLineReader.h"
#include "platform/TextWriter.h"

using platform::TextLineReader;
using platform::TextWriter;

// Reads one line without its end; a trailing CR is dropped. False at the end
// of the text (nothing left).
inline bool ReadTextLine(TextLineReader& in, std::string& text) { return in.next(text); }

// Repeats ReadTextLine until a line is not empty; false when the text ends first.
bool ReadNonEmptyLine(TextLineReader& in, std::string& text);

// Writes one line of the suite's text files: the text and CR LF.
void WriteTextLine(TextWriter& out, std::string_view text);
