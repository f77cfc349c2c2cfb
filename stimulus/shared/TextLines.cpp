/*
 * Skips blank lines when reading, and ends each written line with CR LF.
 */
#include "stimulus/shared/TextLines.h"

bool ReadNonEmptyLine(TextLineReader& in, std::string& text) {
  while (ReadTextLine(in, text))
    if (!text.empty()) return true;
  return false;
}

void WriteTextLine(TextWriter& out, std::string_view text) { out << text << "\r\n"; }
